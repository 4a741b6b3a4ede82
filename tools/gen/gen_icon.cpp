// Generates the game's icon at 64, 128 and 256 pixels (Icons/kelvaran-N.png):
// a delta-winged craft climbing over a dark badge, its engine glowing. Every
// size is drawn from the same shapes in unit coordinates, so the sizes match.
//
// usage: kelvaran-gen-icon <data directory>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gen/Canvas.h"
#include "tools/gen/GenUtil.h"
#include "tools/gen/ImageFiles.h"

using namespace gen;

namespace {

constexpr int kSizes[] = {64, 128, 256};

// A polygon given in unit coordinates (0..1 of the icon's side).
void UnitPolygon(Canvas& c, const std::vector<double>& unit, const Color& colour) {
  std::vector<double> xy(unit.size());
  for (size_t i = 0; i < unit.size(); ++i) xy[i] = unit[i] * c.Width();
  c.Polygon(xy, colour);
}

Canvas DrawIcon(int n) {
  Canvas c(n, n);
  const double s = n;
  // The badge: a rounded square of deep blue, lighter towards the top, with a thin rim.
  Canvas badge(n, n);
  badge.VerticalGradient(Hex(0x24407a), Hex(0x0b1226));
  Canvas mask(n, n);
  mask.RoundRect(0.04 * s, 0.04 * s, 0.96 * s, 0.96 * s, 0.2 * s, Rgb(1, 1, 1));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      Color p = badge.At(x, y);
      p.a = mask.At(x, y).a;
      c.At(x, y) = p;
    }
  // Scan lines of terrain far below.
  for (int i = 0; i < 5; ++i) {
    const double y = (0.62 + 0.07 * i) * s;
    c.Line(0.14 * s, y, 0.86 * s, y, 0.012 * s + 0.5, Hex(0x3d7dd8, 0.25 + 0.1 * i));
  }
  // The engine's glow behind the craft.
  c.Glow(0.5 * s, 0.74 * s, 0.34 * s, Hex(0xff8a1e), 1.6);
  // The craft: delta wings, a lighter fuselage, a cockpit.
  UnitPolygon(c, {0.5, 0.14, 0.82, 0.72, 0.5, 0.62, 0.18, 0.72}, Hex(0xc9d3e0));
  UnitPolygon(c, {0.5, 0.14, 0.6, 0.6, 0.5, 0.66, 0.4, 0.6}, Hex(0xf4f7fb));
  UnitPolygon(c, {0.5, 0.62, 0.82, 0.72, 0.76, 0.74, 0.5, 0.66, 0.24, 0.74, 0.18, 0.72}, Hex(0x6a7a90));
  c.Disc(0.5 * s, 0.38 * s, 0.035 * s, Hex(0x1b6fe0), 0.8);
  // The exhaust flame.
  UnitPolygon(c, {0.45, 0.66, 0.55, 0.66, 0.5, 0.86}, Hex(0xffd27a));
  // Nothing outside the badge: the glow would otherwise spill over its edge.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (c.At(x, y).a > mask.At(x, y).a) c.At(x, y).a = mask.At(x, y).a;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data;
  if (!DataDirArgument(argc, argv, &data)) return 2;
  bool ok = true;
  for (int n : kSizes)
    ok = SaveImage(data, "Icons/kelvaran-" + std::to_string(n) + ".png", DrawIcon(n)) && ok;
  return ok ? 0 : 1;
}
