/*
 * A small software painter on floating point RGBA pixels whose colour is not multiplied by alpha.
 * Shapes walk a bounding box, work out how much of each pixel they cover and hand that share to
 * Blend, or to Add for glows. Those two ignore positions outside the canvas, so shapes may overlap
 * its edges without clipping. The result is rounded to bytes only on export, which keeps repeated
 * blending from piling up rounding errors.
 */
#include "tools/gen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace gen {

Color Rgb(double r, double g, double b, double a) {
  return Color{r, g, b, a};
}

// Takes 0xRRGGBB: 0xFF8000 gives 1.0, about 0.502 and 0.
Color Hex(uint32_t rgb, double a) {
  return Color{((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

Color Mix(const Color& x, const Color& y, double t) {
  return Color{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Canvas::Canvas(int width, int height, Color fill)
    : w_(width), h_(height), px_(size_t(width) * height, fill) {}

// Paints c over the pixel with coverage k. Half coverage of an opaque colour on an opaque pixel
// gives the average of the two; on a fully transparent pixel it gives c itself with alpha 0.5,
// without darkening.
void Canvas::Blend(int x, int y, const Color& c, double k) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || k <= 0) return;
  Color& d = At(x, y);
  double sa = std::min(1.0, c.a * k);
  double oa = sa + d.a * (1 - sa);
  // Both layers are practically transparent, and the divisions by oa below would fail.
  if (oa <= 1e-9) {
    d = Color{0, 0, 0, 0};
    return;
  }
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

// Adds light, so overlapping glows brighten up to 1. Alpha takes the larger of the two values
// instead of their sum.
void Canvas::Add(int x, int y, const Color& c, double k) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || k <= 0) return;
  Color& d = At(x, y);
  d.r = std::min(1.0, d.r + c.r * k);
  d.g = std::min(1.0, d.g + c.g * k);
  d.b = std::min(1.0, d.b + c.b * k);
  d.a = std::max(d.a, std::min(1.0, c.a * k));
}

void Canvas::Fill(const Color& c) {
  std::fill(px_.begin(), px_.end(), c);
}

// The edge fades over a band of width soft centred on r: with r 10 and soft 2, coverage is 1 at
// distance 9, 0.5 at 10 and 0 at 11. Distances are measured from pixel centres, hence the 0.5.
void Canvas::Disc(double cx, double cy, double r, const Color& c, double soft) {
  int x0 = int(std::floor(cx - r - soft)), x1 = int(std::ceil(cx + r + soft));
  int y0 = int(std::floor(cy - r - soft)), y1 = int(std::ceil(cy + r + soft));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      double k = soft > 0 ? std::clamp((r - d) / soft + 0.5, 0.0, 1.0) : (d <= r ? 1.0 : 0.0);
      Blend(x, y, c, k);
    }
}

// Strength falls from the centre to nothing at r, faster for a higher power: halfway out with
// power 2 it is 0.25.
void Canvas::Glow(double cx, double cy, double r, const Color& c, double power) {
  int x0 = int(std::floor(cx - r)), x1 = int(std::ceil(cx + r));
  int y0 = int(std::floor(cy - r)), y1 = int(std::ceil(cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
      if (d < 1) Add(x, y, c, std::pow(1 - d, power));
    }
}

void Canvas::Rect(double x0, double y0, double x1, double y1, const Color& c) {
  for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y)
    for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
      // The share of the pixel lying inside the rectangle along x. A left edge at 2.25 covers 0.75
      // of pixel 2, so fractional edges come out smooth.
      double kx = std::clamp(std::min(x + 1.0, x1) - std::max(double(x), x0), 0.0, 1.0);
      double ky = std::clamp(std::min(y + 1.0, y1) - std::max(double(y), y0), 0.0, 1.0);
      Blend(x, y, c, kx * ky);
    }
}

void Canvas::RoundRect(double x0, double y0, double x1, double y1, double radius, const Color& c) {
  for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y)
    for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
      // qx and qy tell how far the pixel centre lies beyond the inner rectangle, which is the
      // outer one shrunk by radius. Their length minus radius is the distance to the rounded
      // outline, negative inside.
      double qx = std::max(std::max(x0 + radius - (x + 0.5), (x + 0.5) - (x1 - radius)), 0.0);
      double qy = std::max(std::max(y0 + radius - (y + 0.5), (y + 0.5) - (y1 - radius)), 0.0);
      double inside = std::min(std::max(x0 - (x + 0.5), (x + 0.5) - x1), 0.0);
      double dist = std::hypot(qx, qy) - radius;
      // Within the inner rectangle qx and qy are both 0 and say nothing about the distance, so the
      // nearest straight edge is used instead.
      double sd = (qx > 0 || qy > 0) ? dist : std::max(inside, std::max(y0 - (y + 0.5), (y + 0.5) - y1));
      Blend(x, y, c, std::clamp(0.5 - sd, 0.0, 1.0));
    }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, const Color& c) {
  double r = width / 2;
  int bx0 = int(std::floor(std::min(x0, x1) - r - 1)), bx1 = int(std::ceil(std::max(x0, x1) + r + 1));
  int by0 = int(std::floor(std::min(y0, y1) - r - 1)), by1 = int(std::ceil(std::max(y0, y1) + r + 1));
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = by0; y <= by1; ++y)
    for (int x = bx0; x <= bx1; ++x) {
      double pxv = x + 0.5 - x0, pyv = y + 0.5 - y0;
      // The nearest point of the segment, as a fraction from start to end. Clamping gives the line
      // round ends; a line of zero length stays at t = 0 and becomes a dot.
      double t = len2 > 0 ? std::clamp((pxv * dx + pyv * dy) / len2, 0.0, 1.0) : 0.0;
      double d = std::hypot(pxv - t * dx, pyv - t * dy);
      Blend(x, y, c, std::clamp(r - d + 0.5, 0.0, 1.0));
    }
}

// The outline closes itself from the last point to the first, and fewer than three points draw
// nothing.
void Canvas::Polygon(const std::vector<double>& xy, const Color& c) {
  size_t n = xy.size() / 2;
  if (n < 3) return;
  double minx = xy[0], maxx = xy[0], miny = xy[1], maxy = xy[1];
  for (size_t i = 0; i < n; ++i) {
    minx = std::min(minx, xy[2 * i]);
    maxx = std::max(maxx, xy[2 * i]);
    miny = std::min(miny, xy[2 * i + 1]);
    maxy = std::max(maxy, xy[2 * i + 1]);
  }
  auto inside = [&](double qx, double qy) {
    bool in = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      // Even-odd rule: each crossing to the right flips the state, so overlapping parts can become
      // holes. The first comparison skips horizontal edges and so also prevents a division by
      // zero.
      if (((yi > qy) != (yj > qy)) && (qx < (xj - xi) * (qy - yi) / (yj - yi) + xi)) in = !in;
    }
    return in;
  };
  for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y)
    for (int x = int(std::floor(minx)); x <= int(std::ceil(maxx)); ++x) {
      int hits = 0;
      // Coverage comes from a 4 x 4 grid of sample points in the pixel: 8 hits blend at one half.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
      if (hits) Blend(x, y, c, hits / 16.0);
    }
}

void Canvas::VerticalGradient(const Color& top, const Color& bottom) {
  for (int y = 0; y < h_; ++y) {
    // Dividing by h_ - 1 makes the last row exactly the bottom colour; a canvas one row high takes
    // the top colour. Pixels are overwritten, alpha included.
    Color c = Mix(top, bottom, h_ > 1 ? double(y) / (h_ - 1) : 0.0);
    for (int x = 0; x < w_; ++x) At(x, y) = c;
  }
}

void Canvas::Draw(const Canvas& src, int ox, int oy, double opacity) {
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      const Color& s = src.At(x, y);
      // The source alpha goes in as coverage and the colour is made opaque, so that alpha counts
      // once and not twice.
      Blend(ox + x, oy + y, Color{s.r, s.g, s.b, 1.0}, s.a * opacity);
    }
}

static uint8_t To8(double v) {
  return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

std::vector<uint8_t> Canvas::ToRGBA8() const {
  std::vector<uint8_t> out;
  out.reserve(px_.size() * 4);
  for (const Color& c : px_) {
    out.push_back(To8(c.r));
    out.push_back(To8(c.g));
    out.push_back(To8(c.b));
    out.push_back(To8(c.a));
  }
  return out;
}

// Drops alpha without applying it, so a half transparent pixel keeps its full colour.
std::vector<uint8_t> Canvas::ToRGB8() const {
  std::vector<uint8_t> out;
  out.reserve(px_.size() * 3);
  for (const Color& c : px_) {
    out.push_back(To8(c.r));
    out.push_back(To8(c.g));
    out.push_back(To8(c.b));
  }
  return out;
}

}  // namespace gen
