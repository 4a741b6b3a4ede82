// Generates the game's pictures: HUD gauges and icons, the cursor, effect sheets,
// menu backgrounds and widgets, terrain layers and laid-on textures. Pictures with
// lettering (title, logo, instructions) are made by the font generator, which
// owns the glyph rasteriser.
//
// usage: kelvaran-gen-images <data directory>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/gen/Canvas.h"
#include "tools/gen/GenUtil.h"
#include "tools/gen/ImageFiles.h"

using namespace gen;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Filled in by main before the first picture is drawn, since Save joins it with the relative path
// of each image.
std::string g_data;
// Starts true and is cleared by Save alone, so one failed write does not stop the later pictures,
// yet still turns the exit code into 1 at the end.
bool g_ok = true;

void Save(const std::string& rel, const Canvas& c, int quality = 90) {
  if (!SaveImage(g_data, rel, c, quality)) g_ok = false;
}

// ---------------------------------------------------------------- effect sheets

// Calls paint(cell canvas, t) for the 16 frames of a 4 x 4 sheet, t = 0 .. 1.
Canvas Sheet(int cell, const std::function<void(Canvas&, double, int)>& paint, Color bg = Color{0, 0, 0, 0}) {
  // Each frame is painted on a canvas of its own and then copied in, so a painter can't spill into
  // the neighbouring cells. Frame 6 of a 64-pixel sheet goes to column 2, row 1, that is to pixel
  // (128, 64). Dividing by 15 rather than 16 makes the last frame get exactly t = 1.
  Canvas sheet(cell * 4, cell * 4, bg);
  for (int f = 0; f < 16; ++f) {
    Canvas c(cell, cell, bg);
    paint(c, f / 15.0, f);
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) sheet.At((f % 4) * cell + x, (f / 4) * cell + y) = c.At(x, y);
  }
  return sheet;
}

// Smoke puff: soft grey blob with an alpha that thins out as it grows.
void PaintSmoke(Canvas& c, double t, uint64_t seed) {
  int n = c.Width();
  // Grows from 0.22 to 0.47 of the cell, which keeps the nominal radius just inside the half cell
  // available.
  double radius = n * (0.22 + 0.25 * t);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double dx = (x + 0.5 - n / 2.0) / radius, dy = (y + 0.5 - n / 2.0) / radius;
      double d = std::sqrt(dx * dx + dy * dy);
      double turb = Fbm(x * 6.0 / n + t * 1.5, y * 6.0 / n, 0, 0, 4, 0.5, seed);
      // The noise shifts the distance before the falloff, which frays the outline instead of
      // leaving a plain disc. The second factor drops to 0.3 at t = 1, so the last frame is thin
      // but not yet gone.
      double k = (1.0 - SmoothStep(0.3, 1.0, d + (turb - 0.5) * 0.6)) * (1.0 - 0.7 * t);
      double shade = 0.55 + 0.4 * turb;
      c.At(x, y) = Color{shade, shade, shade * 1.02, Clamp01(k)};
    }
}

// Flame tongue rising from the bottom of the cell, animated by t (one cycle).
void PaintFlame(Canvas& c, double t, uint64_t seed, bool opaqueBlack) {
  int n = c.Width();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Rows count downwards, so v is flipped to make the height above the flame's foot grow
      // upwards; both are taken at pixel centres.
      double u = (x + 0.5) / n - 0.5, v = 1.0 - (y + 0.5) / n;  // v = 0 at the bottom
      double flick = Fbm(u * 4 + 10, v * 3 - t * 3.0, 0, 0, 4, 0.5, seed);
      // Narrows towards the tip. The added 0.02 keeps a little width at v = 1, so the two edges
      // given to SmoothStep below don't meet there.
      double width = 0.36 * (1.0 - v) * (0.7 + 0.6 * flick) + 0.02;
      // Scaled by v, so the foot stays put while the tip swings. The phase advances by a full turn
      // over the sheet, so the sway at t = 1 equals that at t = 0.
      double sway = 0.08 * std::sin(v * 5 + t * 2 * kPi) * v;
      double k = 1.0 - SmoothStep(width * 0.5, width, std::abs(u - sway));
      // Two more factors shape the height: this one ends the tongue at a flickering level and is
      // zero from v = 0.95 up, the next one softens the lowest 8 percent.
      k *= 1.0 - SmoothStep(0.55 + 0.3 * flick, 0.95, v);
      k *= SmoothStep(0.0, 0.08, v);
      double heat = Clamp01(k * (1.2 - v));
      Color col = Mix(Rgb(0.8, 0.15, 0.02), Rgb(1.0, 0.85, 0.4), heat);
      // Both variants darken the colour by k. The opaque one relies on that alone to fade into
      // black, which suits a picture stored without alpha; the other also carries k as its alpha.
      if (opaqueBlack)
        c.At(x, y) = Color{col.r * k, col.g * k, col.b * k, 1.0};
      else
        c.At(x, y) = Color{col.r * k, col.g * k, col.b * k, Clamp01(k)};
    }
}

// Fireball for alpha blending: the colour is not premultiplied, so the sooty rim
// darkens bright ground (snow, sand) while the white-hot core lights dark ground.
void PaintBurst(Canvas& c, double t, uint64_t seed) {
  int n = c.Width();
  double cx = n / 2.0, cy = n / 2.0;
  // The square root makes the ball swell quickly and then slow down: at t = 0.25 it has already
  // covered half of its growth, from 0.25 to 0.365 of the cell.
  double radius = n * (0.25 + 0.23 * std::sqrt(t));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius;
      double d = std::sqrt(dx * dx + dy * dy);
      double turb = Fbm(dx * 2.0 + 7.0, dy * 2.0 - t * 1.2 + 7.0, 0, 0, 4, 0.55, seed);
      double body = 1.0 - SmoothStep(0.6 + 0.3 * turb, 0.95 + 0.15 * turb, d);
      // Hottest at the centre and cooling with time. With turb at 0.5, the centre starts above 1
      // and is clamped to white-hot, while at t = 1 it is down to 0.65.
      double heat = Clamp01((1.0 - d) * 1.5 - t * 1.1 + turb * 0.5);
      Color hot = Rgb(1.0, 0.98, 0.85), mid = Rgb(1.0, 0.6, 0.12), soot = Rgb(0.16, 0.1, 0.08);
      // Two blends joined at heat 0.45, where both give exactly mid, so there is no visible step.
      // Heat 0.25 lies 0.56 of the way from soot to mid.
      Color col = heat > 0.45 ? Mix(mid, hot, (heat - 0.45) / 0.55) : Mix(soot, mid, heat / 0.45);
      // Full until t = 0.65 and zero at t = 1, so the sixteenth frame is fully transparent and the
      // burst ends without a pop.
      double fade = 1.0 - SmoothStep(0.65, 1.0, t);
      // The threshold climbs with t, so more and more of the noise falls below it and the ball
      // breaks up from the rim inwards, the 0.3 * (1 - d) term holding the middle longest. The
      // Lerp below ignores the holes until t = 0.3 and applies them in full from 0.6.
      double holes = SmoothStep(0.35 + 0.6 * t, 0.6 + 0.6 * t, turb + 0.3 * (1 - d));
      double a = body * Lerp(1.0, holes, SmoothStep(0.3, 0.6, t)) * fade;
      c.At(x, y) = Color{col.r, col.g, col.b, Clamp01(a * 1.15)};
    }
}

// Writes the animated sheets first, then the single sprites. The sprites start on opaque black,
// because for additive drawing the brightness itself acts as coverage; most of them stack a wide
// coloured glow under a smaller, paler one to get a hot core.
void EffectImages() {
  Save("Bitmaps/Common/ef_burst_4.png", Sheet(128, [](Canvas& c, double t, int) { PaintBurst(c, t, 37); }));
  Save("Bitmaps/Common/ef_smoke_4.png", Sheet(64, [](Canvas& c, double t, int) { PaintSmoke(c, t, 5); }));
  Save("Bitmaps/Common/ef_fire_4.png",
       Sheet(64, [](Canvas& c, double t, int) { PaintFlame(c, t, 77, false); }));
  // JPEG has no alpha channel, so this sheet needs both the opaque variant of the flame and an
  // opaque black background.
  Save("Bitmaps/Common/QL_ef_flame01_4.jpg",
       Sheet(
           64, [](Canvas& c, double t, int) { PaintFlame(c, t, 91, true); }, Color{0, 0, 0, 1}),
       92);

  // Single images (drawn additively: black is transparent).
  Canvas spark(32, 32, Color{0, 0, 0, 1});
  spark.Glow(16, 16, 16, Rgb(1.0, 0.8, 0.4), 2.5);
  spark.Glow(16, 16, 6, Rgb(1.0, 1.0, 0.9), 1.5);
  Save("Bitmaps/Common/ef_spark.png", spark);

  Canvas flash(64, 64, Color{0, 0, 0, 1});
  for (int i = 0; i < 6; ++i) {
    // Six rays 60 degrees apart, turned by 0.3 radians so that none lies along a pixel axis. The
    // glows come afterwards and cover the point where the rays meet.
    double a = i * kPi / 3 + 0.3;
    flash.Line(32, 32, 32 + std::cos(a) * 30, 32 + std::sin(a) * 30, 3, Rgb(1.0, 0.75, 0.3, 0.6));
  }
  flash.Glow(32, 32, 30, Rgb(1.0, 0.7, 0.25), 2.0);
  flash.Glow(32, 32, 12, Rgb(1.0, 1.0, 0.85), 1.2);
  Save("Bitmaps/Common/ef_flash.png", flash);

  Canvas glow(64, 64, Color{0, 0, 0, 1});
  glow.Glow(32, 32, 32, Rgb(0.9, 0.9, 1.0), 2.2);
  Save("Bitmaps/Common/ef_glow.png", glow);

  Canvas plasma(64, 64, Color{0, 0, 0, 1});
  plasma.Glow(32, 32, 32, Rgb(0.2, 0.6, 1.0), 2.0);
  plasma.Glow(32, 32, 14, Rgb(0.8, 0.95, 1.0), 1.3);
  Save("Bitmaps/Common/ef_plasma.png", plasma);

  Canvas ring(128, 128, Color{0, 0, 0, 1});
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // Distance from the centre, with 1 at the middle of each side. The bell curve below peaks at
      // 0.8, about 51 pixels out, and has fallen to under 0.01 at 1, so the ring isn't visibly cut
      // by the picture's border.
      double d = std::hypot(x + 0.5 - 64, y + 0.5 - 64) / 64;
      double k = std::exp(-std::pow((d - 0.8) / 0.09, 2));
      ring.Add(x, y, Rgb(1.0, 0.8, 0.5), k);
    }
  Save("Bitmaps/Common/ef_ring.png", ring);

  Canvas trail(32, 32, Color{0, 0, 0, 1});
  trail.Glow(16, 16, 16, Rgb(1.0, 0.6, 0.2), 1.6);
  Save("Bitmaps/Common/ef_trail.png", trail);

  Canvas star(64, 64, Color{0, 0, 0, 1});
  star.Line(4, 32, 60, 32, 2.5, Rgb(1, 1, 0.8, 0.8));
  star.Line(32, 4, 32, 60, 2.5, Rgb(1, 1, 0.8, 0.8));
  star.Glow(32, 32, 22, Rgb(1.0, 0.95, 0.6), 2.0);
  Save("Bitmaps/Common/ef_star.png", star);
}

// ---------------------------------------------------------------- HUD

void HudImages() {
  // Health gauge: frame and fill share one layout, the fill revealed from the left.
  const int gw = 256, gh = 48;
  // The outer rounded rectangle must stay identical to the one in the full gauge, or the frame
  // would jump where the fill is revealed over the empty picture.
  Canvas empty(gw, gh);
  empty.RoundRect(1, 1, gw - 1, gh - 1, 12, Rgb(0.55, 0.65, 0.75, 0.9));
  empty.RoundRect(4, 4, gw - 4, gh - 4, 9, Rgb(0.05, 0.07, 0.10, 0.85));
  Save("Bitmaps/Common/QL_GUI_Health_Empty.png", empty);
  Canvas full(gw, gh);
  full.RoundRect(1, 1, gw - 1, gh - 1, 12, Rgb(0.55, 0.65, 0.75, 0.9));
  for (int y = 4; y < gh - 4; ++y)
    for (int x = 4; x < gw - 4; ++x) {
      // u runs over the whole picture, not over the filled part, so a colour belongs to a place on
      // the gauge. Pure green is reached at u = 0.7, about x = 179, and the rest of the bar keeps
      // it.
      double u = double(x) / gw, v = double(y - 4) / (gh - 8);
      Color c = Mix(Rgb(0.85, 0.15, 0.1), Rgb(0.2, 0.95, 0.3), SmoothStep(0.0, 0.7, u));
      // A soft highlight along the bar, strongest at v = 0.3, which is row 16, where it brightens
      // by 35 percent; hence the clamps on the next line.
      double shine = 1.0 + 0.35 * std::exp(-std::pow((v - 0.3) / 0.2, 2));
      full.At(x, y) = Color{Clamp01(c.r * shine), Clamp01(c.g * shine), Clamp01(c.b * shine), 0.95};
    }
  Canvas mask(gw, gh);  // keep the rounded inner shape
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) {
      bool inner = x >= 4 && x < gw - 4 && y >= 4 && y < gh - 4;
      if (!inner) continue;
      // How far the pixel lies beyond the corner centres, 13 pixels in from each side, and zero
      // between them. At (4, 4) both are 9, so the length is 12.7 and the pixel is cleared; at (4,
      // 24) only qx is 9 and the pixel stays.
      double qx = std::max(std::max(13.0 - x, x - (gw - 14.0)), 0.0);
      double qy = std::max(std::max(13.0 - y, y - (gh - 14.0)), 0.0);
      if (std::hypot(qx, qy) > 9.5) full.At(x, y).a = 0;
    }
  Save("Bitmaps/Common/QL_GUI_Health_Full.png", full);

  const int s = 64;
  // The common dark disc under each of the icons. It returns a fresh canvas, so the icons don't
  // share pixels.
  auto base = [&]() {
    Canvas c(s, s);
    c.Disc(32, 32, 29, Rgb(0.05, 0.08, 0.12, 0.75));
    c.Disc(32, 32, 29, Rgb(0.6, 0.75, 0.9, 0.0));
    return c;
  };
  // Blends an antialiased rim at radius 28.5: full strength within half a pixel of it, nothing
  // beyond 1.5 pixels. The icons call it last, so that it lies over artwork reaching the edge,
  // such as the rocket's exhaust glow.
  auto ringed = [&](Canvas& c, Color col) {
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
        c.Blend(x, y, col, Clamp01(1.5 - std::abs(d - 28.5)));
      }
  };
  // 01 lives: the hero craft seen from above.
  Canvas lives = base();
  // Points are listed as x, y pairs and mirror each other about x = 32, so an edit on one side
  // needs its partner changed too: (40, 30) goes with (24, 30).
  lives.Polygon({32, 8, 40, 30, 56, 40, 56, 46, 38, 42, 36, 54, 28, 54, 26, 42, 8, 46, 8, 40, 24, 30},
                Rgb(0.85, 0.9, 1.0));
  lives.Polygon({32, 14, 35, 28, 29, 28}, Rgb(0.2, 0.6, 1.0));
  ringed(lives, Rgb(0.6, 0.8, 1.0));
  Save("Bitmaps/Common/QL_GUI_Icon01.png", lives);
  // 03 armour: a shield.
  Canvas armour = base();
  armour.Polygon({32, 10, 52, 17, 49, 38, 32, 54, 15, 38, 12, 17}, Rgb(0.95, 0.75, 0.2));
  // Covers the part right of the centre line only, so the shield looks folded down the middle.
  armour.Polygon({32, 16, 46, 21, 44, 36, 32, 48}, Rgb(1.0, 0.9, 0.5));
  ringed(armour, Rgb(1.0, 0.8, 0.3));
  Save("Bitmaps/Common/QL_GUI_Icon03.png", armour);
  // 04 machine gun: three bullets.
  Canvas gun = base();
  for (int i = 0; i < 3; ++i) {
    // Bullets stand at x = 20, 32 and 44, each 8 pixels wide with 4 between them. The disc centred
    // on the top of the case rounds it off into a tip.
    double x = 20 + i * 12;
    gun.RoundRect(x - 4, 24, x + 4, 50, 2, Rgb(0.85, 0.65, 0.25));
    gun.Disc(x, 24, 4, Rgb(0.95, 0.85, 0.6));
    gun.Rect(x - 4, 44, x + 4, 47, Rgb(0.5, 0.35, 0.1));
  }
  ringed(gun, Rgb(1.0, 0.75, 0.3));
  Save("Bitmaps/Common/QL_GUI_Icon04.png", gun);
  // 05 plasma: a blue orb.
  Canvas pl = base();
  pl.Glow(32, 32, 24, Rgb(0.2, 0.6, 1.0), 1.2);
  pl.Disc(32, 32, 9, Rgb(0.85, 0.95, 1.0));
  ringed(pl, Rgb(0.3, 0.7, 1.0));
  Save("Bitmaps/Common/QL_GUI_Icon05.png", pl);
  // 06 rockets.
  Canvas rk = base();
  rk.RoundRect(27, 14, 37, 46, 4, Rgb(0.85, 0.85, 0.9));
  rk.Polygon({27, 16, 32, 6, 37, 16}, Rgb(0.9, 0.2, 0.15));
  rk.Polygon({27, 38, 20, 50, 27, 46}, Rgb(0.9, 0.2, 0.15));
  rk.Polygon({37, 38, 44, 50, 37, 46}, Rgb(0.9, 0.2, 0.15));
  rk.Glow(32, 52, 9, Rgb(1.0, 0.6, 0.2), 1.5);
  ringed(rk, Rgb(1.0, 0.5, 0.3));
  Save("Bitmaps/Common/QL_GUI_Icon06.png", rk);
  // 07 bombs.
  Canvas bm = base();
  bm.Disc(30, 36, 14, Rgb(0.25, 0.27, 0.3));
  bm.Disc(26, 31, 4, Rgb(0.6, 0.62, 0.7, 0.7));
  bm.Line(38, 24, 46, 14, 3, Rgb(0.7, 0.6, 0.4));
  bm.Glow(47, 13, 7, Rgb(1.0, 0.8, 0.3), 1.2);
  ringed(bm, Rgb(0.9, 0.9, 0.6));
  Save("Bitmaps/Common/QL_GUI_Icon07.png", bm);

  // A dark, soft-edged plate to lay under HUD texts and icons, so that they stay
  // readable over bright ground (snow, salt, crystal); stretched to each group.
  Canvas plate(256, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) {
      // Distance outside an inner rectangle spanning 24..231 by 24..39, zero within it. The
      // outermost pixels are 24 away, so k and the alpha reach zero exactly at the border, while k
      // of 0.6 or more gives the full alpha of 0.6.
      double qx = std::max(std::max(24.0 - x, x - 231.0), 0.0),
             qy = std::max(std::max(24.0 - y, y - 39.0), 0.0);
      double k = Clamp01(1.0 - std::hypot(qx, qy) / 24.0);
      plate.At(x, y) = Color{0.02, 0.03, 0.07, 0.6 * SmoothStep(0.0, 0.6, k)};
    }
  Save("Bitmaps/Common/QL_GUI_Plate.png", plate);

  // Mouse pointer: hot spot at the top-left pixel.
  Canvas cur(32, 32);
  std::vector<double> arrow = {1, 1, 1, 24, 7, 18, 11, 28, 15, 26, 11, 17, 19, 17};
  std::vector<double> outline;
  cur.Polygon(arrow, Rgb(0.05, 0.05, 0.1));
  // The same arrow drawn smaller over the dark one, about 1.5 pixels in from its left side, so
  // what remains visible of the first forms the outline.
  std::vector<double> inner = {2.5, 4, 2.5, 20.5, 7.3, 15.8, 11.6, 25.4, 13.2, 24.6, 8.9, 15.5, 15.5, 15.5};
  cur.Polygon(inner, Rgb(0.95, 0.85, 0.4));
  Save("Bitmaps/Common/QL_cursor.png", cur);
}

// ---------------------------------------------------------------- terrain and laid-on

// Tileable ground texture from two colours and a noise character.
Canvas Ground(int n, Color a, Color b, uint64_t seed, int period, double speckle) {
  Canvas c(n, n);
  Rng r(seed);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The coordinates run from 0 to period over the picture, and Fbm gets the same period on
      // both axes, so the right and bottom sides continue into the left and top. The finer noise
      // does the same with 64 steps. A period that doesn't match the scale would show a seam
      // between tiles.
      double u = double(x) / n * period, v = double(y) / n * period;
      double f = Fbm(u, v, period, period, 5, 0.55, seed);
      double fine = ValueNoise(double(x) / n * 64, double(y) / n * 64, 64, 64, seed + 3);
      Color col = Mix(a, b, SmoothStep(0.3, 0.7, f));
      // Brightens or darkens around 1 without shifting the mean much: with noise in 0..1, a
      // speckle of 0.5 gives factors from 0.75 to 1.25. Light colours can pass 1, hence the
      // clamps.
      double k = 1.0 + speckle * (fine - 0.5);
      c.At(x, y) = Color{Clamp01(col.r * k), Clamp01(col.g * k), Clamp01(col.b * k), 1.0};
    }
  return c;
}

// Thin seams along the ridges of periodic noise (cracks, veins, glowing fissures),
// blended over a tileable texture.
void Seams(Canvas& c, Color col, uint64_t seed, int period, double sharp, double strength) {
  // Needs a finished texture in c, because it mixes col into the pixels already there; the callers
  // therefore run Ground first.
  int n = c.Width();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Folds the noise so that its middle level becomes the crest: 0.5 gives 1, while 0 and 1
      // both give 0. The seams thus follow the winding lines where the noise crosses one half.
      double ridge =
          1.0 -
          std::abs(Fbm(double(x) / n * period, double(y) / n * period, period, period, 4, 0.5, seed) * 2 - 1);
      // A higher sharp means thinner seams. With 0.94 the colour begins at a ridge of 0.94 and is
      // full from 0.985, which is noise within 0.0075 of one half.
      double k = SmoothStep(sharp, 1.0 - (1.0 - sharp) * 0.25, ridge);
      Color& p = c.At(x, y);
      p = Mix(p, col, k * strength);
    }
}

// Distance to the nearest and second-nearest of a periodic set of points (cells x cells
// of one point each), for faceted ground: returns (d1, d2) in cell units.
std::pair<double, double> Cells(double u, double v, int cells, uint64_t seed) {
  // Larger than any distance the search below can meet, which stays under 3 cells, so both values
  // are always replaced.
  double best = 9, second = 9;
  int cu = int(std::floor(u)), cv = int(std::floor(v));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int gx = cu + dx, gy = cv + dy;
      // The % operator keeps the sign of a negative number, so the remainder is shifted and taken
      // again: with 6 cells, -1 becomes 5 and 6 becomes 0.
      int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
      // Seeded from the wrapped cell, so a cell yields the same point for whichever pixel asks.
      // The position below is built on the unwrapped gx and gy, which places the point of cell 5
      // just left of cell 0 and lets the pattern tile.
      Rng r(seed ^ (uint64_t(wx) * 73856093ull) ^ (uint64_t(wy) * 19349663ull));
      double px = gx + r.Range(0.1, 0.9), py = gy + r.Range(0.1, 0.9);
      double d = std::hypot(u - px, v - py);
      if (d < best) {
        // The old nearest point must move down to second before best is overwritten.
        second = best;
        best = d;
      } else if (d < second) {
        second = d;
      }
    }
  return {best, second};
}

// Ground of flat facets with bright edges (crystal, salt, glass).
Canvas Facets(int n, Color a, Color b, Color edge, int cells, uint64_t seed) {
  Canvas c(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double u = double(x) / n * cells, v = double(y) / n * cells;
      auto d = Cells(u, v, cells, seed);
      // The colour of a facet follows the position of its point: a hash of the nearest cell.
      double shade = ValueNoise(u - d.first * 0.3, v + d.first * 0.3, cells, cells, seed + 5);
      Color col = Mix(a, b, shade);
      // Where the two nearest points are equally far, the difference is zero: that is the border
      // between facets. The edge colour is full up to 0.02 cells and gone at 0.09, and the mix
      // below limits it to 55 percent.
      double k = 1.0 - SmoothStep(0.02, 0.09, d.second - d.first);
      c.At(x, y) = Mix(col, edge, k * 0.55);
    }
  return c;
}

// Ripples running across the scroll direction (wind-blown sand), tileable.
void Ripples(Canvas& c, Color dark, int waves, uint64_t seed, double strength) {
  int n = c.Width();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double warp = Fbm(double(x) / n * 4, double(y) / n * 4, 4, 4, 3, 0.5, seed);
      // A whole number of waves fits the height and the warp itself repeats, so the ripples meet
      // at the tile's borders. The warp moves a ripple by up to one and a half waves for noise in
      // 0..1, which keeps the lines from running straight.
      double w = std::sin((double(y) / n * waves + warp * 1.5) * 2 * kPi);
      double k = SmoothStep(0.55, 0.95, w) * strength;
      Color& p = c.At(x, y);
      p = Mix(p, dark, k);
    }
}

// Strata: horizontal bands of rock colour with noise, for canyon walls and mesas.
Canvas Strata(int n, const std::vector<Color>& bands, uint64_t seed) {
  // The list of bands must not be empty, since its size is used as a divisor below. The last band
  // blends back into the first, which is what lets the texture repeat vertically.
  Canvas c(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double warp = Fbm(double(x) / n * 4, double(y) / n * 4, 4, 4, 4, 0.5, seed);
      double t = double(y) / n * double(bands.size()) + warp * 1.8;  // whole cycles: tileable
      double f = t - std::floor(t);
      int i = int(std::floor(t)) % int(bands.size());
      // The remainder is negative for a negative t, so it is brought back into range before it is
      // used as an index.
      if (i < 0) i += int(bands.size());
      // A band keeps its flat colour for the first 70 percent of its height and turns into the
      // next over the rest. With five bands, t = 4.85 is band 4, halfway through its change into
      // band 0.
      Color col = Mix(bands[size_t(i)], bands[size_t((i + 1) % bands.size())], SmoothStep(0.7, 1.0, f));
      double fine = ValueNoise(double(x) / n * 64, double(y) / n * 64, 64, 64, seed + 3);
      double k = 1.0 + 0.3 * (fine - 0.5);
      c.At(x, y) = Color{Clamp01(col.r * k), Clamp01(col.g * k), Clamp01(col.b * k), 1.0};
    }
  return c;
}

void TerrainImages() {
  Save("Bitmaps/Game/ground_grass.jpg", Ground(256, Hex(0x3d6b2a), Hex(0x6f8f3a), 101, 4, 0.35));
  Save("Bitmaps/Game/ground_sand.jpg", Ground(256, Hex(0xa88a5a), Hex(0xd8c090), 102, 4, 0.25));
  Save("Bitmaps/Game/ground_rock.jpg", Ground(256, Hex(0x5a5650), Hex(0x8f8a80), 103, 8, 0.5));
  Save("Bitmaps/Game/ground_snow.jpg", Ground(256, Hex(0xb8c4d0), Hex(0xf2f6fa), 104, 4, 0.15));
  {
    // Dark crust broken by glowing seams.
    Canvas lava = Ground(256, Hex(0x3a2018), Hex(0x6a3a24), 105, 8, 0.5);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // The same folded noise as in Seams, written out with its own limits. Over 256 pixels x /
        // 64 runs through 4 units, matching the period of 4, so the seams tile with the crust.
        double ridge = 1.0 - std::abs(Fbm(x / 64.0, y / 64.0, 4, 4, 4, 0.5, 115) * 2 - 1);
        double k = SmoothStep(0.93, 0.985, ridge);
        Color& p = lava.At(x, y);
        p = Mix(p, Rgb(1.0, 0.5, 0.12), k * 0.75);
      }
    Save("Bitmaps/Game/ground_lava.jpg", lava);
  }
  Save("Bitmaps/Game/ground_moss.jpg", Ground(256, Hex(0x2f4a3a), Hex(0x4f6a4a), 106, 4, 0.4));
  // The later campaign's grounds: dunes, ice, night turf, canyon rock and steppe for the
  // second band; basalt, ash, fungus, crystal and scorched earth for the third.
  {
    Canvas dunes = Ground(256, Hex(0xc07838), Hex(0xe8b470), 107, 4, 0.2);
    Ripples(dunes, Hex(0x8a4e22), 12, 117, 0.3);
    Save("Bitmaps/Game/ground_dunes.jpg", dunes);
  }
  {
    Canvas ice = Ground(256, Hex(0x90b4d0), Hex(0xdcecf8), 108, 4, 0.15);
    // Goes on after the base colours, with 6 noise periods across the tile; at most 70 percent of
    // the seam colour is mixed in, so the ice still shows through.
    Seams(ice, Hex(0x3a6688), 118, 6, 0.94, 0.7);
    Save("Bitmaps/Game/ground_ice.jpg", ice);
  }
  Save("Bitmaps/Game/ground_night.jpg", Ground(256, Hex(0x16262e), Hex(0x2e4a48), 109, 4, 0.4));
  Save("Bitmaps/Game/ground_canyon.jpg",
       Strata(256, {Hex(0x9a4a2a), Hex(0xc07040), Hex(0x8a3a22), Hex(0xd09060), Hex(0xa85a32)}, 110));
  Save("Bitmaps/Game/ground_steppe.jpg", Ground(256, Hex(0x7e7a3a), Hex(0xb4a85c), 111, 8, 0.45));
  {
    Canvas basalt = Ground(256, Hex(0x1a181a), Hex(0x3c3638), 112, 8, 0.45);
    Seams(basalt, Rgb(1.0, 0.32, 0.08), 122, 4, 0.965, 0.9);
    Save("Bitmaps/Game/ground_basalt.jpg", basalt);
  }
  Save("Bitmaps/Game/ground_ash.jpg", Ground(256, Hex(0x585656), Hex(0x8e8a86), 113, 8, 0.3));
  {
    Canvas fungus = Ground(256, Hex(0x3a2252), Hex(0x24665c), 114, 4, 0.35);
    Seams(fungus, Hex(0x9ae0a0), 124, 8, 0.97, 0.5);
    Save("Bitmaps/Game/ground_fungus.jpg", fungus);
  }
  Save("Bitmaps/Game/ground_crystal.jpg", Facets(256, Hex(0x4a4a8a), Hex(0x8a90d0), Hex(0xe0e8ff), 6, 115));
  {
    Canvas scorch = Ground(256, Hex(0x2a1c14), Hex(0x4c3626), 116, 8, 0.5);
    Seams(scorch, Rgb(0.95, 0.45, 0.1), 126, 8, 0.98, 0.6);
    Save("Bitmaps/Game/ground_scorch.jpg", scorch);
  }
  // Detail layers, drawn doubled over the base: mean brightness about one half keeps the colour.
  Save("Bitmaps/Game/detail_01.jpg", Ground(256, Hex(0x6a6a6a), Hex(0x959595), 201, 16, 0.6));
  Save("Bitmaps/Game/detail_02.jpg", Ground(256, Hex(0x707070), Hex(0x8c8c8c), 202, 8, 0.9));
  {
    // These greys average 129, a little above the middle, and the ripples that follow can only
    // darken them.
    Canvas ripple = Ground(256, Hex(0x787878), Hex(0x8a8a8a), 203, 8, 0.4);
    Ripples(ripple, Hex(0x5a5a5a), 24, 213, 0.5);
    Save("Bitmaps/Game/detail_03.jpg", ripple);
  }
  {
    Canvas cracks = Ground(256, Hex(0x767676), Hex(0x8e8e8e), 204, 8, 0.5);
    Seams(cracks, Hex(0x3c3c3c), 214, 8, 0.95, 0.8);
    Save("Bitmaps/Game/detail_04.jpg", cracks);
  }
  Save("Bitmaps/Game/detail_05.jpg", Facets(256, Hex(0x6c6c6c), Hex(0x8e8e8e), Hex(0xb0b0b0), 10, 205));

  // Road: asphalt across u, dashes along v; long strips repeat it as mirrored squares.
  const int n = 128;
  Canvas road(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double u = (x + 0.5) / n;
      double grit = ValueNoise(x * 0.4, y * 0.4, int(n * 0.4), int(n * 0.4), 301);
      // Zero at both sides of the road and 1 from 8 percent inwards. It drives the alpha, so the
      // asphalt melts into the ground instead of ending in a hard line.
      double edge = SmoothStep(0.0, 0.08, u) * SmoothStep(0.0, 0.08, 1 - u);
      double g = 0.22 + 0.08 * grit;
      Color c = Rgb(g, g, g * 1.05, 0.95 * edge + 0.05);
      if (std::abs(u - 0.12) < 0.02 || std::abs(u - 0.88) < 0.02) c = Rgb(0.8, 0.8, 0.75, edge);
      // Comes after the side lines and replaces the asphalt colour outright. Of every 64 rows 40
      // are painted, so this picture holds two dashes, rows 0 to 39 and 64 to 103, and the pattern
      // continues into a repeat.
      if (std::abs(u - 0.5) < 0.025 && (y % 64) < 40) c = Rgb(0.9, 0.8, 0.3, 1.0);
      road.At(x, y) = c;
    }
  Save("Bitmaps/Game/road_01.png", road);

  Canvas track(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double u = (x + 0.5) / n;
      double dirt = ValueNoise(x * 0.2, y * 0.2, int(n * 0.2), int(n * 0.2), 302);
      Color c = Rgb(0.35 + 0.1 * dirt, 0.28 + 0.08 * dirt, 0.18,
                    0.55 * SmoothStep(0.0, 0.2, u) * SmoothStep(0.0, 0.2, 1 - u));
      // The two wheel ruts replace the dirt colour. Five of every 8 rows are denser, giving a
      // tread pattern that fits 16 times into the 128 rows.
      for (double lane : {0.28, 0.72})
        if (std::abs(u - lane) < 0.09) c = Rgb(0.18, 0.15, 0.1, (y % 8) < 5 ? 0.85 : 0.6);
      track.At(x, y) = c;
    }
  Save("Bitmaps/Game/track_01.png", track);

  Canvas crater(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double d = std::hypot(x + 0.5 - 64, y + 0.5 - 64) / 64;
      double ang = std::atan2(y - 64.0, x - 64.0);
      // The angle is mapped onto 0..10 with a period of 10, so the noise joins up where atan2
      // jumps from pi to -pi; without it a straight crack would run from the centre to the left.
      double rough = Fbm((ang + kPi) / (2 * kPi) * 10, d * 4, 10, 0, 3, 0.5, 303);
      double rim = std::exp(-std::pow((d - 0.62) / 0.12, 2));
      double pit = 1.0 - SmoothStep(0.0, 0.6, d);
      double a = Clamp01((1.0 - SmoothStep(0.7, 1.0, d + 0.2 * (rough - 0.5))) * 0.95);
      // The rim is brightest and the bottom darkest: apart from the noise term, this gives about
      // 0.04 at the centre and 0.37 at d = 0.62.
      double g = 0.12 + 0.25 * rim - 0.08 * pit + 0.1 * rough;
      crater.At(x, y) = Color{g * 1.1, g * 0.95, g * 0.8, a};
    }
  Save("Bitmaps/Game/crater_01.png", crater);

  Canvas scorch(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double d = std::hypot(x + 0.5 - 64, y + 0.5 - 64) / 64;
      double rough = Fbm(x / 16.0, y / 16.0, 8, 8, 4, 0.55, 304);
      // The noise moves the fade in and out by up to 0.2 of the radius for values in 0..1, which
      // gives a ragged stain. The alpha stops at 0.85, so some ground shows through even at the
      // centre.
      double a = Clamp01((1.0 - SmoothStep(0.2, 1.0, d + 0.4 * (rough - 0.5))) * 0.85);
      scorch.At(x, y) = Color{0.06 + 0.05 * rough, 0.05 + 0.04 * rough, 0.04, a};
    }
  Save("Bitmaps/Game/scorch_01.png", scorch);

  Canvas pad(n, n);
  pad.RoundRect(2, 2, n - 2, n - 2, 10, Rgb(0.45, 0.47, 0.5, 0.95));
  pad.RoundRect(8, 8, n - 8, n - 8, 6, Rgb(0.35, 0.37, 0.4, 0.95));
  for (int i = 0; i < 4; ++i) {
    double a = i * kPi / 2 + kPi / 4;
    pad.Line(64 + std::cos(a) * 30, 64 + std::sin(a) * 30, 64 + std::cos(a) * 52, 64 + std::sin(a) * 52, 4,
             Rgb(0.95, 0.8, 0.2));
  }
  pad.Disc(64, 64, 26, Rgb(0.9, 0.9, 0.9));
  // Repeats the colour of the inner plate to cut the white disc down to a ring 5 pixels wide. It
  // has to come before the three strokes of the H, which it would otherwise cover.
  pad.Disc(64, 64, 21, Rgb(0.35, 0.37, 0.4));
  pad.Line(54, 52, 54, 76, 5, Rgb(0.9, 0.9, 0.9));
  pad.Line(74, 52, 74, 76, 5, Rgb(0.9, 0.9, 0.9));
  pad.Line(54, 64, 74, 64, 5, Rgb(0.9, 0.9, 0.9));
  Save("Bitmaps/Game/helipad_01.png", pad);

  Canvas conc(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double g = 0.5 + 0.12 * (ValueNoise(x * 0.3, y * 0.3, int(n * 0.3), int(n * 0.3), 305) - 0.5);
      // A darker joint on the first row and column of each 32-pixel slab. The far sides have none,
      // so two tiles laid side by side share a single one-pixel joint.
      bool seam = (x % 32) < 1 || (y % 32) < 1;
      conc.At(x, y) = Color{g * (seam ? 0.7 : 1.0), g * (seam ? 0.7 : 1.0), g * (seam ? 0.72 : 1.02), 0.92};
    }
  Save("Bitmaps/Game/concrete_01.png", conc);

  // Health bar sheet: the bar samples u 0.578..0.609, v 0.637..0.652 of this picture.
  Canvas power(512, 512, Color{0.05, 0.05, 0.05, 1});
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      double u = x / 512.0, v = y / 512.0;
      Color c = Mix(Rgb(0.9, 0.15, 0.1), Rgb(0.25, 1.0, 0.3), u);
      double band = std::exp(-std::pow((v - 0.645) / 0.05, 2));
      power.At(x, y) = Color{0.05 + c.r * band, 0.05 + c.g * band, 0.05 + c.b * band, 1};
    }
  // The sampled patch is about x 296..312, y 326..334. This rectangle surrounds it with at least 8
  // pixels to spare, so that filtering and JPEG blocks at its border don't tint the bar.
  power.Rect(280, 318, 330, 342, Rgb(0.35, 1.0, 0.35));
  Save("Bitmaps/Game/QL_power.jpg", power, 95);
}

// ---------------------------------------------------------------- menu

// A night sky over a ridged alien landscape, shared by the menu backgrounds.
Canvas Backdrop(int w, int h, uint64_t seed, double dim) {
  Canvas c(w, h);
  c.VerticalGradient(Hex(0x05060f), Hex(0x2a1a3a));
  // One generator serves the stars and later the city lights, so a change to the number of stars
  // or to the values drawn for each also moves the lights.
  Rng r(seed);
  for (int i = 0; i < 260; ++i) {
    double x = r.Range(0, w), y = r.Range(0, h * 0.7), s = r.Range(0.4, 1.6);
    c.Disc(x, y, s, Rgb(0.9, 0.9, 1.0, r.Range(0.3, 0.9)), 1.0);
  }
  c.Glow(w * 0.78, h * 0.22, h * 0.35, Rgb(0.35, 0.2, 0.45), 2.5);
  c.Disc(w * 0.78, h * 0.22, h * 0.07, Rgb(0.85, 0.7, 0.95));
  // A darker, translucent disc shifted up and to the left covers most of the moon and leaves a
  // crescent.
  c.Disc(w * 0.765, h * 0.21, h * 0.062, Rgb(0.3, 0.2, 0.4, 0.55));
  // Three ridge lines, far to near.
  Color ridge[3] = {Hex(0x2a2040), Hex(0x1a1628), Hex(0x0c0a12)};
  for (int l = 0; l < 3; ++l) {
    // Nearer ridges start lower and rise higher. They are painted far to near down to the bottom
    // of the picture, so each hides the foot of the one behind; the order of the loop matters.
    double base = h * (0.62 + 0.1 * l), amp = h * (0.08 + 0.04 * l);
    for (int x = 0; x < w; ++x) {
      double top = base - amp * Fbm(x / (w / 6.0), l * 3.0, 0, 0, 5, 0.5, seed + l);
      for (int y = int(top); y < h; ++y) c.Blend(x, y, ridge[l], 1.0);
      c.Blend(x, int(top), Rgb(0.6, 0.4, 0.7), 0.3);
    }
  }
  // Glow of a city on the nearest ridge.
  for (int i = 0; i < 40; ++i) {
    double x = r.Range(w * 0.1, w * 0.9), y = r.Range(h * 0.86, h * 0.98);
    c.Glow(x, y, r.Range(4, 14), Rgb(1.0, 0.6, 0.2), 2.0);
  }
  // Runs last, so the stars, the moon and the lights are dimmed along with the land. Alpha is left
  // alone.
  if (dim < 1.0)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Color& p = c.At(x, y);
        p.r *= dim;
        p.g *= dim;
        p.b *= dim;
      }
  return c;
}

// The ending: dawn over the freed valleys, the citadel broken on the far ridge and
// the hero craft flying home into the sunrise. The upper half stays dark and calm
// for the ending's lines of text, which the game draws over it in the player's language.
void EndingImage() {
  const int w = 1024, h = 768;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    double v = double(y) / h;
    Color top = Hex(0x070a1c), mid = Hex(0x2a2450), low = Hex(0xe08a48);
    // Both blends give mid at v = 0.55, so the sky has no step there. The warm colour is reached
    // at 0.78 and held below that.
    Color col = v < 0.55 ? Mix(top, mid, SmoothStep(0.0, 0.55, v)) : Mix(mid, low, SmoothStep(0.55, 0.78, v));
    for (int x = 0; x < w; ++x) c.At(x, y) = col;
  }
  Rng r(811);
  for (int i = 0; i < 220; ++i) {
    double x = r.Range(0, w), y = r.Range(0, h * 0.45);
    // The stars lose strength towards the dawn: the factor is 1 at the top and 0 at 45 percent of
    // the height, where the star field ends.
    c.Disc(x, y, r.Range(0.4, 1.4), Rgb(0.9, 0.9, 1.0, r.Range(0.2, 0.8) * (1.0 - y / (h * 0.45))), 1.0);
  }
  // The sun, just over the horizon.
  c.Glow(w * 0.62, h * 0.74, h * 0.5, Rgb(1.0, 0.55, 0.2), 2.2);
  c.Glow(w * 0.62, h * 0.74, h * 0.16, Rgb(1.0, 0.85, 0.55), 1.6);
  // The centre lies level with the base of the far ridge, so the ridges painted next cover the
  // lower half and the sun seems to be rising.
  c.Disc(w * 0.62, h * 0.74, h * 0.055, Rgb(1.0, 0.95, 0.8));
  // Ridges far to near; the far one carries the broken citadel.
  const Color ridge[3] = {Hex(0x5a3a4a), Hex(0x2e2238), Hex(0x120e18)};
  for (int l = 0; l < 3; ++l) {
    double base = h * (0.74 + 0.08 * l), amp = h * (0.05 + 0.04 * l);
    for (int x = 0; x < w; ++x) {
      double top = base - amp * Fbm(x / (w / 5.0), l * 3.0 + 1, 0, 0, 5, 0.5, 820 + uint64_t(l));
      // Only the far ridge is raised here, between about x = 205 and 348. As the outline itself is
      // changed, the fill and the bright crest below take in the ruin without extra drawing.
      if (l == 0 && x > w * 0.2 && x < w * 0.34) {
        // The citadel's stump and the spires left standing.
        double u = (x - w * 0.2) / (w * 0.14);
        double keep = 30 * SmoothStep(0.0, 0.15, u) * SmoothStep(1.0, 0.85, u);
        // Spires some 7 and 6 pixels wide, standing 34 and 22 pixels above the keep. The sum is
        // subtracted because y grows downwards.
        double spire = (std::abs(u - 0.3) < 0.025 ? 34 : 0) + (std::abs(u - 0.72) < 0.02 ? 22 : 0);
        top -= keep + spire;
      }
      for (int y = int(top); y < h; ++y) c.Blend(x, y, ridge[l], 1.0);
      // The light on the crests weakens from 0.35 on the far ridge to 0.15 on the nearest.
      c.Blend(x, int(top), Rgb(1.0, 0.6, 0.35), 0.35 - 0.1 * l);
    }
  }
  // Lights of the valley towns on the nearest ridge.
  for (int i = 0; i < 50; ++i)
    c.Glow(r.Range(w * 0.05, w * 0.95), r.Range(h * 0.9, h * 0.99), r.Range(3, 10), Rgb(1.0, 0.75, 0.35),
           2.0);
  // The hero craft, small against the sun, climbing towards it.
  const double cx = w * 0.56, cy = h * 0.62, s = 26;
  // Outline as x, y pairs around the craft's centre, nose at (0, -1), to be scaled by s.
  std::vector<double> craft = {0,    -1.0, 0.12, -0.45, 0.95, 0.25,  0.95, 0.42,  0.14, 0.3,   0.2,
                               0.75, -0.2, 0.75, -0.14, 0.3,  -0.95, 0.42, -0.95, 0.25, -0.12, -0.45};
  for (size_t i = 0; i < craft.size(); i += 2) {
    // Both are copied first, because the rotation overwrites craft[i] before the second
    // coordinate, which still needs the old x. The nose ends up about 12.5 pixels right of the
    // centre and 22.8 above it.
    double x = craft[i], y = craft[i + 1];
    // Turned a little to the right: heading for the sun.
    craft[i] = cx + (x * std::cos(0.5) - y * std::sin(0.5)) * s;
    craft[i + 1] = cy + (x * std::sin(0.5) + y * std::cos(0.5)) * s;
  }
  c.Polygon(craft, Rgb(0.08, 0.07, 0.1));
  // The engine's light sits at (0, 0.8) of the outline, put through the same rotation; a change of
  // the angle above has to be made here as well.
  c.Glow(cx - std::sin(0.5) * 0.8 * s, cy + std::cos(0.5) * 0.8 * s, 10, Rgb(0.5, 0.8, 1.0), 1.5);
  Save("Bitmaps/Game/QL_Ending.jpg", c, 92);
}

void MenuImages() {
  Save("Bitmaps/Menu/QL_Screen.jpg", Backdrop(1024, 768, 401, 1.0), 90);

  Canvas opt = Backdrop(1024, 768, 402, 0.55);
  opt.RoundRect(90, 80, 934, 700, 24, Rgb(0.02, 0.03, 0.06, 0.65));
  for (int x = 90; x < 934; ++x) {
    opt.Blend(x, 80, Rgb(0.5, 0.6, 0.9), 0.5);
    // The panel's lower side is at 700, so 699 is its last row, as 80 is its first.
    opt.Blend(x, 699, Rgb(0.5, 0.6, 0.9), 0.5);
  }
  Save("Bitmaps/Menu/QL_Options.jpg", opt, 90);

  // Slider bar and thumb.
  Canvas bar(512, 24);
  bar.RoundRect(1, 6, 511, 18, 6, Rgb(0.55, 0.65, 0.8, 0.9));
  bar.RoundRect(3, 8, 509, 16, 4, Rgb(0.05, 0.08, 0.14, 0.95));
  // Eleven ticks, the last from x = 507 to 508.5, which still fits the bar's 512 pixels.
  for (int i = 0; i <= 10; ++i) bar.Rect(4 + i * 50.3, 2, 5.5 + i * 50.3, 6, Rgb(0.6, 0.7, 0.85, 0.8));
  Save("Bitmaps/Menu/QL_polzun01.png", bar);
  Canvas thumb(24, 32);
  thumb.RoundRect(2, 1, 22, 31, 5, Rgb(0.95, 0.75, 0.25));
  thumb.RoundRect(5, 4, 19, 28, 3, Rgb(1.0, 0.9, 0.55));
  thumb.Line(12, 8, 12, 24, 2, Rgb(0.6, 0.4, 0.1));
  Save("Bitmaps/Menu/QL_polzun02.png", thumb);

  // Main-menu buttons: plain and hovered.
  for (int over = 0; over < 2; ++over) {
    // Both states share one size and the same rectangles, so swapping the pictures on hover
    // changes the colours without moving the button.
    Canvas b(320, 56);
    b.RoundRect(2, 2, 318, 54, 14, over ? Rgb(0.95, 0.7, 0.25, 0.95) : Rgb(0.45, 0.55, 0.75, 0.85));
    b.RoundRect(5, 5, 315, 51, 11, over ? Rgb(0.35, 0.15, 0.05, 0.9) : Rgb(0.04, 0.06, 0.12, 0.85));
    // A faint sheen on the upper half, from 0.06 at row 5 down to almost nothing at row 27, so it
    // has no visible lower edge.
    for (int y = 5; y < 28; ++y)
      for (int x = 8; x < 312; ++x) b.Add(x, y, Rgb(1, 1, 1), 0.06 * (28 - y) / 23.0);
    if (over) b.Glow(160, 28, 150, Rgb(0.5, 0.25, 0.05), 3.0);
    Save(over ? "Bitmaps/Menu/button_over.png" : "Bitmaps/Menu/button_out.png", b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means the arguments were refused and nothing was drawn; 1 means that at least one
  // picture could not be saved.
  if (!DataDirArgument(argc, argv, &g_data)) return 2;
  EffectImages();
  HudImages();
  TerrainImages();
  MenuImages();
  EndingImage();
  return g_ok ? 0 : 1;
}
