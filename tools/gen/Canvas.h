// A floating-point RGBA picture with the few drawing operations the image
// generators need (soft discs, boxes, lines, gradients, blending), and its
// conversion to 8-bit pixels. Coordinates are pixels, (0, 0) top-left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};
Color Rgb(double r, double g, double b, double a = 1.0);
// From 0xRRGGBB.
Color Hex(uint32_t rgb, double a = 1.0);
Color Mix(const Color& x, const Color& y, double t);

class Canvas {
 public:
  Canvas(int width, int height, Color fill = Color{0, 0, 0, 0});

  int Width() const { return w_; }
  int Height() const { return h_; }
  Color& At(int x, int y) { return px_[size_t(y) * w_ + x]; }
  const Color& At(int x, int y) const { return px_[size_t(y) * w_ + x]; }

  // Source-over blend of c with coverage k (0..1) into pixel (x, y); outside pixels are ignored.
  void Blend(int x, int y, const Color& c, double k);
  // Adds c × k to the colour channels (for glows), alpha raised to at least k × c.a.
  void Add(int x, int y, const Color& c, double k);

  void Fill(const Color& c);
  // Disc with a soft edge of `soft` pixels.
  void Disc(double cx, double cy, double r, const Color& c, double soft = 1.0);
  // Radial glow: intensity (1 - d/r)^power added.
  void Glow(double cx, double cy, double r, const Color& c, double power = 2.0);
  void Rect(double x0, double y0, double x1, double y1, const Color& c);
  // Rounded box with an antialiased edge.
  void RoundRect(double x0, double y0, double x1, double y1, double radius, const Color& c);
  // Thick antialiased segment.
  void Line(double x0, double y0, double x1, double y1, double width, const Color& c);
  // Filled convex or concave polygon (even-odd), antialiased by 4x4 supersampling.
  void Polygon(const std::vector<double>& xy, const Color& c);
  // Vertical gradient over the whole picture.
  void VerticalGradient(const Color& top, const Color& bottom);
  // Blends another canvas over this one at (ox, oy).
  void Draw(const Canvas& src, int ox, int oy, double opacity = 1.0);

  // 8-bit RGBA rows, top row first.
  std::vector<uint8_t> ToRGBA8() const;
  // 8-bit RGB rows (alpha dropped), top row first.
  std::vector<uint8_t> ToRGB8() const;

 private:
  int w_, h_;
  std::vector<Color> px_;
};

}  // namespace gen
