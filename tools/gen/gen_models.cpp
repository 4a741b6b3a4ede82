// Generates every model of the game as a text .X file in Models/: the hero in
// its plain, armoured and destroyed looks, weapons' bullets, ground and air
// enemies (walkers skinned with a walk cycle), the multi-stage boss, buildings,
// vehicles and their wrecks, scenery, bonuses, the teleporter and the debris
// pieces, plus the few small textures that models drawn unlit need.
//
// usage: kelvaran-gen-models <data directory>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/gen/Canvas.h"
#include "tools/gen/Emblems.h"
#include "tools/gen/GenUtil.h"
#include "tools/gen/ImageFiles.h"
#include "tools/gen/XModel.h"

using namespace gen;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The animation loops run k from 0 to kKeys inclusive, so a cycle has kKeys + 1 = 17 keys and the
// last one repeats the pose of the first; without that key the loop would jump at its end. The
// walkers place keys at k * 160 / kKeys in whole ticks, 10 apart now, while the radar dish and the
// teleporter ring use k * 10, so another value here changes how long those two take for a turn.
constexpr int kKeys = 16;  // poses per animation cycle

// Set by main through DataDirArgument before the first generator runs; SaveModel and ModelTextures
// build their output paths from it.
std::string g_data;
// Turned false by a failed write and never set back to true. Generation goes on after a failure,
// so one run still writes the other models, and main reports the result in its exit code.
bool g_ok = true;

// Model generators end with this call, with a name relative to Models/. The skinned flag goes on
// to XModel::Write and is true for Walker, Scorpion and Strider; the radar station and the
// teleporter also have an animated frame but are written with it false.
void SaveModel(const std::string& name, const XModel& m, bool skinned = false) {
  if (!WriteFileIfChanged(OutPath(g_data, "Models/" + name), m.Write(skinned))) g_ok = false;
}

// Additive glow material: all three diffuse channels strictly inside (0.4, 0.6).
Material Glow(double r, double g, double b, const char* texture = "") {
  // Maps 0..1 to 0.41..0.59, which keeps a margin of 0.01 to both ends of the band. A colour of
  // (0.4, 0.7, 1.0) becomes about (0.482, 0.536, 0.59), so glow tints come out much paler than the
  // numbers passed in, and widening the range would push full channels out of the band.
  auto squeeze = [](double v) { return 0.41 + 0.18 * Clamp01(v); };
  Material m{squeeze(r), squeeze(g), squeeze(b)};
  m.texture = texture;
  return m;
}

// The diffuse colours used with this helper, from the 0.8 default to the 0.3, 0.05, 0.05 of the
// skull sockets, lie outside the band that Glow squeezes into. Keep at least one channel outside
// it, or the material counts as additive glow.
Material Textured(const char* texture, double r = 0.8, double g = 0.8, double b = 0.8) {
  Material m{r, g, b};
  m.texture = texture;
  return m;
}

using Ring = std::vector<std::pair<double, double>>;

// Fuselage: rings of a rounded octagon through (x, half width, half height, lift).
void Fuselage(XModel& m, const std::vector<std::array<double, 4>>& stations) {
  // A station becomes one cross section, and the sections are lofted in the order given, so
  // callers list them from nose to tail with rising x. Pointed ends use a small ring such as 0.3
  // rather than zero.
  std::vector<double> xs;
  std::vector<Ring> rings;
  for (auto& s : stations) {
    xs.push_back(s[0]);
    Ring r;
    for (int i = 0; i < 8; ++i) {
      // Starting at an eighth of pi puts flat sides, not corners, at the top, bottom and flanks.
      // The given half sizes are therefore the corner radius, and the body reaches about 0.924 of
      // them: a half width of 5.5 gives a hull that extends 5.08 to each side.
      double a = kPi / 8 + i * kPi / 4;
      // The pair is (y, z), in that order: height first, then the sideways offset. The lift moves
      // the whole section up without changing its shape. The hangar arch in Building feeds Loft
      // with pairs in the same order.
      r.push_back({s[3] + s[2] * std::sin(a), s[1] * std::cos(a)});
    }
    rings.push_back(r);
  }
  m.Loft(xs, rings);
}

// Swept wing pair in the x-z plane: root chord from xr0 to xr1, tip at span with chord xt0..xt1.
void Wings(XModel& m, double xr0, double xr1, double xt0, double xt1, double span, double y, double t) {
  for (int side : {-1, 1}) {
    // The corners are listed in the same order for both sides, so the outline of side -1 runs
    // round the opposite way to that of side 1. The tip chord may lie ahead of the root chord,
    // which is how Fighter makes its forward-swept wing.
    std::vector<std::pair<double, double>> p = {{xr0, 0}, {xr1, 0}, {xt1, side * span}, {xt0, side * span}};
    m.Slab(p, y - t, y + t);
  }
}

// ---------------------------------------------------------------- hero

void Hero(const std::string& name, int armour, bool wreck) {
  // The nose points to -x, y is up and z runs across the wings; the fighters, tanks and walkers
  // below follow the same axes. The armour count is 0 for the plain and the destroyed hero and 1
  // to 8 for the armoured ones.
  XModel m;
  int body = wreck ? m.Paint(0.18, 0.17, 0.16) : m.Paint(0.78, 0.82, 0.9, 30);
  int trim = wreck ? m.Paint(0.25, 0.12, 0.08) : m.Paint(0.85, 0.2, 0.15);
  int glass = wreck ? m.Paint(0.1, 0.1, 0.1) : m.Paint(0.15, 0.45, 0.9, 60);
  int plate = m.Paint(0.78, 0.62, 0.22, 40);
  int engine = m.AddMaterial(Glow(0.4, 0.7, 1.0));
  // Use selects the frame and the material for the shapes that follow it, and stays in force until
  // the next call. Frame 0 is the root, and the second argument is an index returned by Paint or
  // AddMaterial on this same model, so it cannot be shared between models.
  m.Use(0, body);
  Fuselage(
      m,
      {{-26, 0.4, 0.4, 0}, {-18, 3.5, 2.8, 0}, {-6, 5.5, 4.2, 0.5}, {8, 5.5, 4.0, 0.5}, {18, 4.0, 3.0, 0.5}});
  m.Use(0, glass);
  m.Sphere({-9, 3.6, 0}, {6.5, 2.6, 3.2}, 8, 5);
  m.Use(0, body);
  if (wreck) {
    Wings(m, -2, 12, 8, 15, 20, 0, 0.7);  // one wing torn short below
  } else {
    Wings(m, -4, 14, 9, 16, 24, 0, 0.8);
  }
  m.Use(0, trim);
  for (int side : {-1, 1}) {
    // Wings makes both halves of the wreck equally long, so its lopsided look comes from this
    // value: the tip pod of side 1 sits halfway along at z = 11 instead of 22.
    double span = (wreck && side > 0) ? 11 : 22;
    m.Box({9, -1, side * span - 1.5}, {17, 1.5, side * span + 1.5});
  }
  m.Use(0, body);
  for (int side : {-1, 1})
    m.Slab({{8, side * 3.0}, {18, side * 3.0}, {19, side * 4.0}, {14, side * 4.0}}, 3, 11);
  if (!wreck) {
    m.Use(0, engine);
    // Cylinders stand along +y from their base, and RotZ(-kPi / 2) lays them down towards +x, the
    // rear. The product applies from left to right: turn first, then move. The nozzles thus run
    // from x = 18 to x = 24, narrowing from 2.6 to 1.4; with the factors swapped the offset would
    // be turned as well.
    m.SetTransform(M4::RotZ(-kPi / 2) * M4::Translate({18, 0.5, 0}));
    for (int side : {-1, 1}) m.Cylinder({0, 0, side * 3.0}, 2.6, 1.4, 6, 8);
    // The transform stays set for later shapes, so it goes back to identity here; otherwise the
    // armour plates below would be laid on their side too.
    m.SetTransform(M4{});
  }
  // Plates add up: a higher level keeps those of the level below and adds one more pair and one
  // more block on the spine. The pair for a = 0 is centred at z = 6 and the one for a = 3 at 12.6,
  // while the blocks step 1.5 towards the tail and grow 0.3 taller, so a row rises along the back.
  for (int a = 0; a < armour; ++a) {
    m.Use(0, plate);
    double z = 6 + a * 2.2;
    for (int side : {-1, 1}) m.Box({a - 4.0, -1.6, side * z - 1.0}, {10.0 - a, 1.6, side * z + 1.0});
    m.Box({-16 + a * 1.5, 2.5, -2.5}, {-12 + a * 1.5, 5.0 + 0.3 * a, 2.5});
  }
  SaveModel(name, m);
}

// ---------------------------------------------------------------- bullets

// A shot that reads from the high camera on any ground: an opaque unlit core of
// its colour over a dark underlay one size larger (its outline on snow and sand),
// inside a flat additive halo that makes it glow over dark ground.
void Bullet(const std::string& name, double length, double radius, const char* core, V3 tint) {
  XModel m;
  Material c = Textured(core, 1.0, 1.0, 1.0);  // diffuse 1.0: drawn unlit, the texture's own colour
  m.Use(0, m.AddMaterial(c));
  Fuselage(m, {{-length * 0.5, 0.05, 0.05, 0},
               {-length * 0.3, radius, radius, 0},
               {length * 0.3, radius * 0.8, radius * 0.8, 0},
               {length * 0.5, 0.05, 0.05, 0}});
  m.Use(0, m.Paint(tint.x * 0.15, tint.y * 0.15, tint.z * 0.15, 5));
  // At 1.45 times the radius the underlay is wider than the core, and the lift of -0.6 radius
  // sinks it. Its top is at 0.74 of the radius against 0.92 for the core, so from above the core
  // covers the middle and just a dark rim shows. For a radius of 2.6 the tops are at 1.92 and
  // 2.40. Keep the underlay's top lower when changing either factor.
  const double u = radius * 1.45;
  Fuselage(m, {{-length * 0.55, 0.05, 0.05, -radius * 0.6},
               {-length * 0.3, u, u, -radius * 0.6},
               {length * 0.35, u * 0.8, u * 0.8, -radius * 0.6},
               {length * 0.55, 0.05, 0.05, -radius * 0.6}});
  m.Use(0, m.AddMaterial(Glow(tint.x, tint.y, tint.z)));
  // The halo is a thin plate through the middle of the shot, much wider than the core. For length
  // 24 and radius 2.6 it reaches 15.6 to the front and the rear and 8.3 to each side, with its
  // widest point ahead of the centre and a tail tapering to 0.45 of that width.
  const double w = radius * 3.2, l = length * 0.65;
  m.Slab({{-l, 0}, {-l * 0.3, -w}, {l, -w * 0.45}, {l, w * 0.45}, {-l * 0.3, w}}, -0.3, 0.3);
  SaveModel(name, m);
}

void Rocket(const std::string& name) {
  XModel m;
  m.Use(0, m.AddMaterial(Textured("tex_rocket.png")));
  Fuselage(m, {{-7, 0.2, 0.2, 0}, {-5, 1.4, 1.4, 0}, {5, 1.4, 1.4, 0}, {6, 1.0, 1.0, 0}});
  for (int i = 0; i < 4; ++i) {
    // One fin drawn in the x-z plane is turned about the long axis in quarter turns, which makes
    // an upright cross of four. The body lies on that axis, so the fins need no further offset.
    m.SetTransform(M4::RotX(i * kPi / 2));
    m.Slab({{3, 0}, {6, 0}, {6.5, 3.2}, {5, 3.2}}, -0.25, 0.25);
  }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

void Bomb(const std::string& name) {
  XModel m;
  m.Use(0, m.AddMaterial(Textured("tex_metal_dark.png", 0.7, 0.7, 0.7)));
  Fuselage(m, {{-5, 0.3, 0.3, 0}, {-3.5, 2.6, 2.6, 0}, {2, 2.6, 2.6, 0}, {5, 1.0, 1.0, 0}});
  for (int i = 0; i < 4; ++i) {
    // The extra eighth of a turn sets the fins diagonally, an X where the rocket has an upright
    // cross.
    m.SetTransform(M4::RotX(i * kPi / 2 + kPi / 4));
    m.Slab({{3, 0}, {6.5, 0}, {6.5, 3.4}, {5, 3.4}}, -0.25, 0.25);
  }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

// ---------------------------------------------------------------- ground vehicles

void Tank(const std::string& name, V3 hull, double scale, bool heavy) {
  XModel m;
  int body = m.Paint(hull.x, hull.y, hull.z);
  int dark = m.Paint(0.15, 0.15, 0.14);
  int glow = m.AddMaterial(Glow(1.0, 0.4, 0.2));
  // The tank is drawn in unit size and this transform enlarges it, so the coordinates below are
  // the same for both sizes.
  m.SetTransform(M4::Scale({scale, scale, scale}));
  m.Use(0, dark);
  for (int side : {-1, 1}) m.Box({-13, 0, side * 9.5 - 3.5}, {13, 6, side * 9.5 + 3.5});
  m.Use(0, body);
  m.Slab({{-15, -7}, {14, -7}, {14, 7}, {-15, 7}}, 4, 10);
  m.Slab({{-9, -5.5}, {6, -5.5}, {8, 0}, {6, 5.5}, {-9, 5.5}, {-11, 0}}, 10, 15);
  m.Use(0, dark);
  // The gun is turned to point along -x, put on the turret front in unscaled tank units and scaled
  // last, so it stays attached at any size. At scale 1.3 the heavy muzzle ends at (-9 - 20) * 1.3
  // = -37.7. Scaling before the move would leave the mount at -9, inside the enlarged turret.
  m.SetTransform(M4::RotZ(kPi / 2) * M4::Translate({-9, 12.5, 0}) * M4::Scale({scale, scale, scale}));
  m.Cylinder({0, 0, 0}, heavy ? 1.8 : 1.3, heavy ? 1.5 : 1.1, heavy ? 20 : 16, 6);
  if (heavy) m.Cylinder({0, 0, 4}, 1.3, 1.1, 14, 6);
  // This returns to the scaling, not to identity, because the light on the turret roof is still
  // given in unit size.
  m.SetTransform(M4::Scale({scale, scale, scale}));
  m.Use(0, glow);
  m.Box({2, 15, -1}, {4, 16, 1});
  SaveModel(name, m);
}

void Jeep(const std::string& name) {
  XModel m;
  int body = m.Paint(0.55, 0.5, 0.3);
  int dark = m.Paint(0.12, 0.12, 0.12);
  m.Use(0, dark);
  for (double x : {-7.0, 7.0})
    for (int side : {-1, 1}) {
      // RotX turns the wheel's axis from y to z. Its base at y = -1.5 with a thickness of 3
      // centres it on the hub, and since radius and hub height are both 3 the wheel just touches
      // the ground at y = 0. Change the two together.
      m.SetTransform(M4::RotX(kPi / 2) * M4::Translate({x, 3, side * 6.5}));
      m.Cylinder({0, -1.5, 0}, 3, 3, 3, 8);
    }
  m.SetTransform(M4{});
  m.Use(0, body);
  m.Box({-11, 2.5, -5.5}, {11, 7, 5.5});
  m.Box({-3, 7, -5}, {6, 11, 5});
  m.Use(0, dark);
  m.SetTransform(M4::RotZ(kPi / 2) * M4::Translate({-2, 12.5, 0}));
  m.Cylinder({0, 0, 0}, 0.8, 0.7, 9, 6);
  m.SetTransform(M4{});
  SaveModel(name, m);
}

void Truck(const std::string& name, bool wreck) {
  XModel m;
  int cab = wreck ? m.Paint(0.16, 0.14, 0.12) : m.Paint(0.7, 0.25, 0.15);
  int box = wreck ? m.Paint(0.2, 0.18, 0.15) : m.Paint(0.55, 0.58, 0.5);
  int dark = m.Paint(0.1, 0.1, 0.1);
  m.Use(0, dark);
  for (double x : {-12.0, 0.0, 10.0})
    for (int side : {-1, 1}) {
      // As on the jeep, the hub height equals the wheel radius, here 3.2, so the wheels rest on y
      // = 0.
      m.SetTransform(M4::RotX(kPi / 2) * M4::Translate({x, 3.2, side * 7.0}));
      m.Cylinder({0, -1.5, 0}, 3.2, 3.2, 3, 8);
    }
  m.SetTransform(M4{});
  m.Use(0, cab);
  m.Box({-20, 3, -6.5}, {-10, 14, 6.5});
  m.Use(0, box);
  if (wreck) {
    // The load of the wreck is tipped about the origin of the model, not about its own centre, so
    // one side dips and the other rises. The cab is drawn before this and stays upright.
    m.SetTransform(M4::RotX(0.25) * M4::RotZ(0.1));
    m.Box({-9, 3, -6.5}, {16, 12, 6.5});
    m.SetTransform(M4{});
  } else {
    m.Box({-9, 3, -7}, {18, 18, 7});
  }
  SaveModel(name, m);
}

// Generic wreck: the same footprint, burnt, broken into slanted slabs.
void Wreck(const std::string& name, double size, unsigned seed) {
  XModel m;
  int burnt = m.Paint(0.14, 0.13, 0.12);
  int rust = m.Paint(0.3, 0.16, 0.08);
  // A fixed seed makes the same wreck on each run of the tool. The draws come from one stream, so
  // adding or removing one changes the slabs that come after it.
  Rng r(seed);
  for (int i = 0; i < 7; ++i) {
    m.Use(0, i % 3 == 0 ? rust : burnt);
    double x = r.Range(-size, size) * 0.6, z = r.Range(-size, size) * 0.6;
    // Half lengths are a quarter to a half of the size, and centres stay within 0.6 of it: for
    // size 16 that is 4 to 8 long within 9.6 of the middle. The slabs overlap into a heap and may
    // reach a little beyond the given size.
    double s = r.Range(0.25, 0.5) * size;
    m.SetTransform(M4::RotY(r.Range(0, kPi)) * M4::RotZ(r.Range(-0.4, 0.4)) * M4::Translate({x, 0, z}));
    // The bottom is one unit below the ground, which helps to hide the gap that the tilt opens
    // under a slab.
    m.Box({-s, -1, -s * 0.6}, {s, r.Range(0.15, 0.45) * size, s * 0.6});
  }
  m.SetTransform(M4{});
  m.Use(0, burnt);
  // A low mound in the middle ties the slabs together. It has a seed of its own and takes nothing
  // from the stream above.
  m.Rock({0, 0, 0}, {size * 0.8, size * 0.2, size * 0.8}, 12, seed + 1);
  SaveModel(name, m);
}

// ---------------------------------------------------------------- walkers (skinned)

// Two- or six-legged walker: one skinned mesh with a walk cycle of matrix keys.
void Walker(const std::string& name, V3 tint, double scale, bool spider) {
  XModel m;
  int body = m.Paint(tint.x, tint.y, tint.z, 25);
  int bone = m.Paint(0.85, 0.82, 0.72, 15);
  int eye = m.AddMaterial(Glow(1.0, 0.2, 0.1));
  double s = scale;
  const int ticks = 160;  // matrix keys are not blended: many poses per cycle
  if (!spider) {
    // The hip hangs from the root; the torso and both thighs hang from the hip, and each shin from
    // its thigh. Offsets are relative to the parent: 14 down by 7 to the knee and by another 7 to
    // the sole gives 0, so the feet stand on the ground. Change the hip height and the leg lengths
    // together.
    int hip = m.AddFrame("Hip", 0, M4::Translate({0, 14 * s, 0}));
    int torso = m.AddFrame("Torso", hip, M4::Translate({0, 2 * s, 0}));
    int legs[2][2];
    for (int side = 0; side < 2; ++side) {
      double z = (side ? 1 : -1) * 4 * s;
      std::string sn = side ? "R" : "L";
      legs[side][0] = m.AddFrame("Thigh" + sn, hip, M4::Translate({0, 0, z}));
      legs[side][1] = m.AddFrame("Shin" + sn, legs[side][0], M4::Translate({0, -7 * s, 0}));
    }
    // Shapes given to a frame are in that frame's own coordinates, so the pelvis is drawn round
    // zero, not round its height of 14. The leg boxes likewise hang from 0 down to -7, which puts
    // the joint they swing about at their upper end.
    m.Use(hip, bone);
    m.Box({-2.5 * s, -1.5 * s, -4.5 * s}, {2.5 * s, 1.5 * s, 4.5 * s});
    m.Use(torso, body);
    Fuselage(m, {{-5 * s, 2 * s, 1 * s, 4 * s},
                 {-4 * s, 4.5 * s, 4 * s, 5 * s},
                 {4 * s, 4.5 * s, 4 * s, 5 * s},
                 {5 * s, 2 * s, 1 * s, 4 * s}});
    m.Use(torso, bone);
    m.Sphere({-1 * s, 12 * s, 0}, {3 * s, 3 * s, 3 * s}, 8, 5);
    m.Use(torso, eye);
    m.Box({-4.1 * s, 12 * s, -2 * s}, {-2.2 * s, 13 * s, 2 * s});
    m.Use(torso, body);
    for (int side : {-1, 1})
      m.Box({-6 * s, 2 * s, side * 5.5 * s - 1.2 * s}, {2 * s, 4 * s, side * 5.5 * s + 1.2 * s});
    for (int side = 0; side < 2; ++side) {
      m.Use(legs[side][0], bone);
      m.Box({-1.2 * s, -7 * s, -1.2 * s}, {1.2 * s, 0, 1.2 * s});
      m.Use(legs[side][1], body);
      m.Box({-1.4 * s, -7 * s, -1.4 * s}, {1.4 * s, 0, 1.4 * s});
      m.Box({-3.5 * s, -7 * s, -2 * s}, {2 * s, -6 * s, 2 * s});
    }
    for (int k = 0; k <= kKeys; ++k) {
      double ph = k / double(kKeys) * 2 * kPi;
      int t = k * ticks / kKeys;
      // The hip is highest, 0.8 up, when cos is 1 or -1, which is when both thighs hang straight,
      // and drops to its rest height when they are spread widest. That gives two bobs per cycle,
      // one per step. A key holds the complete local matrix, so the offset given to AddFrame has
      // to be repeated in it.
      m.AddKey(hip, t, M4::Translate({0, 14 * s + 0.8 * s * std::abs(std::cos(ph)), 0}));
      m.AddKey(torso, t, M4::RotX(0.08 * std::sin(ph)) * M4::Translate({0, 2 * s, 0}));
      for (int side = 0; side < 2; ++side) {
        // The second leg runs half a cycle behind the first, so when one thigh is at +0.5 rad the
        // other is at -0.5.
        double p = ph + side * kPi;
        double z = (side ? 1 : -1) * 4 * s;
        m.AddKey(legs[side][0], t, M4::RotZ(0.5 * std::sin(p)) * M4::Translate({0, 0, z}));
        // The knee bends in just one half of the leg's cycle; in the other half max holds the
        // angle at zero and the leg is straight. At k = 0 the first leg has cos = 1 and bends by
        // 0.45 rad, while the second has cos = -1 and does not bend.
        m.AddKey(legs[side][1], t,
                 M4::RotZ(-0.45 * std::max(0.0, std::cos(p))) * M4::Translate({0, -7 * s, 0}));
      }
    }
  } else {
    // The body is 8 above the ground, the same as the reach of the leg boxes below their frames. A
    // change to one needs the same change to the other.
    int hub = m.AddFrame("Body", 0, M4::Translate({0, 8 * s, 0}));
    m.Use(hub, body);
    m.Sphere({0, 0, 0}, {9 * s, 4 * s, 7 * s}, 10, 5);
    m.Use(hub, eye);
    m.Sphere({-8 * s, 1 * s, 0}, {2 * s, 1.5 * s, 3 * s}, 6, 4);
    std::vector<int> legs;
    for (int i = 0; i < 6; ++i) {
      // Index 0 to 2 is the row at -z and 3 to 5 the row at +z, each from front to rear; leg 4,
      // for example, is at x = 0, z = 5. The key loop below computes the same positions again, and
      // the two must agree or the legs leave their sockets once the animation runs.
      double x = (i % 3 - 1) * 6 * s;
      double z = (i < 3 ? -1 : 1) * 5 * s;
      int f = m.AddFrame("Leg" + std::to_string(i), hub, M4::Translate({x, 0, z}));
      legs.push_back(f);
      m.Use(f, bone);
      double dir = i < 3 ? -1 : 1;
      m.Triangle({-1 * s, 0, 0}, {1 * s, 0, 0}, {0, 3 * s, dir * 7 * s}, {0, 0.5 * s, dir * 3 * s});
      m.Box({-0.8 * s, -8 * s, dir * 7 * s - 0.8 * s}, {0.8 * s, 3 * s, dir * 7 * s + 0.8 * s});
    }
    for (int k = 0; k <= kKeys; ++k) {
      double ph = k / double(kKeys) * 2 * kPi;
      int t = k * ticks / kKeys;
      // Two bobs per cycle, one for each set of three legs.
      m.AddKey(hub, t, M4::Translate({0, 8 * s + 0.6 * s * std::sin(2 * ph), 0}));
      for (int i = 0; i < 6; ++i) {
        // Legs of even index move against those of odd index. Legs 0, 2 and 4 are front and rear
        // on one side and the middle one on the other, so the walk alternates between two tripods,
        // as an insect's does.
        double p = ph + ((i % 2) ? kPi : 0);
        double x = (i % 3 - 1) * 6 * s, z = (i < 3 ? -1 : 1) * 5 * s;
        m.AddKey(legs[size_t(i)], t,
                 M4::RotY(0.35 * std::sin(p)) * M4::RotZ(0.15 * std::cos(p)) * M4::Translate({x, 0, z}));
      }
    }
  }
  // The skinned form is needed here because the shapes are spread over several moving frames.
  SaveModel(name, m, true);
}

// ---------------------------------------------------------------- aircraft

void Fighter(const std::string& name, int style, V3 tint) {
  XModel m;
  int body = m.Paint(tint.x, tint.y, tint.z, 30);
  int dark = m.Paint(tint.x * 0.4, tint.y * 0.4, tint.z * 0.4);
  int glass = m.Paint(0.9, 0.6, 0.1, 60);
  int engine = m.AddMaterial(Glow(1.0, 0.5, 0.2));
  m.Use(0, body);
  // The styles supply hull and wings only. The tail fins, canopy and engine after the switch are
  // shared, so a new style has to leave room for them, and each case must leave the transform at
  // identity.
  switch (style) {
    case 0:  // dart
      Fuselage(m, {{-20, 0.3, 0.3, 0}, {-10, 3, 2.5, 0}, {10, 4, 3, 0}, {15, 3, 2.5, 0}});
      Wings(m, -6, 10, 8, 13, 18, 0, 0.7);
      break;
    case 1:  // forward-swept
      Fuselage(m, {{-18, 0.3, 0.3, 0}, {-8, 3.5, 3, 0}, {12, 4, 3, 0}, {16, 3, 2, 0}});
      Wings(m, -2, 10, -8, -3, 20, 0, 0.7);
      break;
    case 2:  // flying wing
      m.Slab({{-16, 0}, {8, -24}, {12, -20}, {6, 0}, {12, 20}, {8, 24}}, -1.5, 1.5);
      Fuselage(m, {{-16, 0.3, 0.3, 0}, {-8, 4, 3, 0.5}, {8, 4, 3, 0.5}, {10, 2, 2, 0.5}});
      break;
    case 3:  // twin boom
      Fuselage(m, {{-16, 0.3, 0.3, 0}, {-8, 4, 3.5, 0}, {4, 4, 3.5, 0}, {8, 2, 2, 0}});
      for (int side : {-1, 1}) {
        // A boom and its fin are drawn once round the centre line and shifted sideways. The shift
        // has to be cleared before Wings, which mirrors about z = 0 by itself.
        m.SetTransform(M4::Translate({0, 0, side * 9.0}));
        Fuselage(m, {{-10, 0.5, 0.5, 0}, {-6, 2, 2, 0}, {16, 1.5, 1.5, 0}});
        m.Slab({{12, -0.2}, {17, -0.2}, {17, 0.2}, {12, 0.2}}, 0, 6);
      }
      m.SetTransform(M4{});
      Wings(m, -4, 4, -2, 3, 16, 0, 0.6);
      break;
    case 4:  // heavy interceptor
      Fuselage(m, {{-22, 0.4, 0.4, 0}, {-12, 4, 3, 0}, {10, 5, 4, 0}, {18, 4, 3, 0}});
      Wings(m, -4, 12, 10, 16, 22, 0, 0.9);
      m.Use(0, dark);
      for (int side : {-1, 1}) m.Box({-4, -3, side * 12.0 - 1.5}, {8, 0, side * 12.0 + 1.5});
      break;
    case 5:  // delta with canards
      Fuselage(m, {{-24, 0.3, 0.3, 0}, {-12, 3, 2.5, 0}, {12, 4, 3, 0}, {16, 3, 2.5, 0}});
      // The delta halves are drawn here rather than by Wings, but in the same way: full root chord
      // from -6 to 14, narrowing to 4 units at a span of 20. The canards ahead of them are smaller
      // and thinner.
      for (int side : {-1, 1}) m.Slab({{-6, 0}, {14, 0}, {14, side * 20.0}, {10, side * 20.0}}, -0.7, 0.7);
      for (int side : {-1, 1}) m.Slab({{-16, 0}, {-10, 0}, {-11, side * 8.0}, {-13, side * 8.0}}, -0.4, 0.4);
      break;
    case 6:  // long nose, swept wings, twin tails
      Fuselage(m, {{-26, 0.3, 0.3, 0}, {-14, 2.5, 2.2, 0}, {8, 4, 3, 0}, {16, 3.5, 2.5, 0}});
      Wings(m, -2, 10, 10, 14, 19, 0, 0.7);
      m.Use(0, dark);
      for (int side : {-1, 1})
        m.Slab({{9, side * 3.0 - 0.3},
                {16, side * 3.0 - 0.3},
                {17, side * 5.0 - 0.3},
                {13, side * 5.0 - 0.3},
                {13, side * 5.0 + 0.3},
                {9, side * 3.0 + 0.3}},
               2, 10);
      break;
    default:  // crescent wing: a swept arc in four segments
      Fuselage(m, {{-18, 0.3, 0.3, 0}, {-8, 4, 3, 0}, {10, 4, 3, 0}, {14, 2.5, 2, 0}});
      for (int side : {-1, 1})
        for (int k = 0; k < 4; ++k) {
          // Both edges are parabolas in t, the fraction of the span, and the rear edge bends less,
          // so the wing narrows outwards: the chord is 14 at the root (-6 to 8), 12.5 at t = 0.5
          // (-2 to 10.5) and 8 at the tip (10 to 18). Neighbouring segments use the same t at
          // their joint and meet without a gap.
          auto lead = [&](double t) { return std::pair<double, double>{-6 + 16 * t * t, side * 24 * t}; };
          auto trail = [&](double t) { return std::pair<double, double>{8 + 10 * t * t, side * 24 * t}; };
          double t0 = k / 4.0, t1 = (k + 1) / 4.0;
          m.Slab({lead(t0), lead(t1), trail(t1), trail(t0)}, -0.7, 0.7);
        }
      break;
  }
  m.Use(0, dark);
  for (int side : {-1, 1})
    m.Slab({{8, side * 2.0}, {15, side * 2.0}, {16, side * 3.0}, {12, side * 3.0}}, 2, 8);
  m.Use(0, glass);
  m.Sphere({-8, 2.8, 0}, {4, 1.8, 2.2}, 8, 4);
  m.Use(0, engine);
  // The nozzle points to the rear. The hull of the flying wing ends at x = 10, so its nozzle
  // starts there instead of at 15.
  m.SetTransform(M4::RotZ(-kPi / 2) * M4::Translate({style == 2 ? 10.0 : 15.0, 0, 0}));
  m.Cylinder({0, 0, 0}, 2.2, 1.2, 5, 8);
  m.SetTransform(M4{});
  SaveModel(name, m);
}

void Transport(const std::string& name) {
  XModel m;
  int body = m.Paint(0.45, 0.5, 0.38, 20);
  int dark = m.Paint(0.2, 0.22, 0.18);
  int engine = m.AddMaterial(Glow(1.0, 0.55, 0.25));
  m.Use(0, body);
  Fuselage(m, {{-36, 2, 2, 0}, {-28, 9, 8, 0}, {20, 10, 9, 0}, {34, 6, 6, 2}});
  Wings(m, -10, 10, 0, 8, 40, 4, 1.2);
  m.Use(0, dark);
  m.Slab({{22, -1}, {36, -1}, {37, 1}, {24, 1}}, 4, 20);
  m.Box({-12, -11, -7}, {12, -8, 7});
  m.Use(0, engine);
  for (int side : {-1, 1})
    for (double z : {18.0, 32.0}) {
      // The engines start at x = 8, just inside the trailing edge, which runs from 10 at the root
      // to 8 at the tip, so they look mounted in the wing. The sideways offset is along z and is
      // not affected by the turn about z.
      m.SetTransform(M4::RotZ(-kPi / 2) * M4::Translate({8, 3, side * z}));
      m.Cylinder({0, 0, 0}, 3, 2, 8, 8);
    }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

void Mine(const std::string& name) {
  XModel m;
  int shell = m.Paint(0.35, 0.3, 0.3, 40);
  int spike = m.Paint(0.7, 0.7, 0.65);
  int light = m.AddMaterial(Glow(1.0, 0.1, 0.1));
  m.Use(0, shell);
  m.Sphere({0, 0, 0}, {8, 8, 8}, 10, 6);
  m.Use(0, spike);
  for (int i = 0; i < 6; ++i) {
    // The cone that stands on +y is turned to the six axis directions: i = 0 and 1 give +y and -y,
    // 2 and 3 give +z and -z, 4 and 5 give -x and +x. Its base is at 7, inside the shell of radius
    // 8, so no gap shows, and its tip at 13.
    M4 r = i < 2 ? M4::RotX(i * kPi)
                 : (i < 4 ? M4::RotX(kPi / 2 + (i - 2) * kPi) : M4::RotZ(kPi / 2 + (i - 4) * kPi));
    m.SetTransform(r);
    m.Cylinder({0, 7, 0}, 1.5, 0, 6, 5);
  }
  m.SetTransform(M4{});
  m.Use(0, light);
  // A flattened sphere 0.3 wider than the shell shows as a glowing belt round the middle; at the
  // same radius it would be buried in the shell.
  m.Sphere({0, 0, 0}, {8.3, 1.2, 8.3}, 12, 3);
  SaveModel(name, m);
}

// ---------------------------------------------------------------- defences and boss

void TurretBase(const std::string& name, bool wreck) {
  XModel m;
  int conc = wreck ? m.Paint(0.2, 0.19, 0.18) : m.Paint(0.5, 0.52, 0.55);
  int ring = wreck ? m.Paint(0.12, 0.1, 0.1) : m.Paint(0.3, 0.3, 0.32);
  m.Use(0, conc);
  // The wreck is cut down to a height of 5, and its rubble below sits at that height. The intact
  // base is 9 high, which is where its ring starts, so the numbers change in pairs.
  m.Cylinder({0, 0, 0}, 16, 13, wreck ? 5 : 9, 8);
  m.Use(0, ring);
  if (!wreck)
    m.Cylinder({0, 9, 0}, 9, 9, 1.5, 12);
  else
    m.Rock({0, 5, 0}, {9, 3, 9}, 10, 91);
  SaveModel(name, m);
}

// The head is a piece of its own with its underside at y = 0 and its origin at the pivot, so that
// it can turn independently of the base.
void TurretHead(const std::string& name) {
  XModel m;
  m.Use(0, m.Paint(0.6, 0.35, 0.2, 25));
  m.Slab({{-7, -6}, {5, -7}, {8, 0}, {5, 7}, {-7, 6}}, 0, 7);
  m.Use(0, m.AddMaterial(Glow(1.0, 0.8, 0.2)));
  m.Box({-7.2, 4, -2}, {-6.5, 5.5, 2});
  SaveModel(name, m);
}

void TurretBarrel(const std::string& name) {
  XModel m;
  m.Use(0, m.Paint(0.25, 0.25, 0.27));
  // The barrels run from x = 0 to x = -16, which keeps the origin at the breech: tilting the piece
  // swings the muzzles and leaves the mount in place.
  m.SetTransform(M4::RotZ(kPi / 2));
  for (int side : {-1, 1}) m.Cylinder({0, 0, side * 2.5}, 1.3, 1.0, 16, 6);
  m.SetTransform(M4{});
  SaveModel(name, m);
}

void Bunker(const std::string& name, bool wreck) {
  XModel m;
  int conc = wreck ? m.Paint(0.2, 0.19, 0.17) : m.Paint(0.45, 0.45, 0.4);
  int slit = m.AddMaterial(Glow(1.0, 0.6, 0.2));
  m.Use(0, conc);
  if (wreck) {
    m.Rock({0, 2, 0}, {20, 6, 16}, 14, 77);
  } else {
    m.Slab({{-18, -14}, {14, -16}, {20, 0}, {14, 16}, {-18, 14}}, 0, 8);
    m.Slab({{-12, -10}, {8, -11}, {12, 0}, {8, 11}, {-12, 10}}, 8, 14);
    m.Use(0, slit);
    // The slit box straddles the front face at x = -12, standing out by 0.3. Parts set into a wall
    // are drawn this way in this file because two faces in the same plane would flicker. The same
    // idea places the windows of the buildings.
    m.Box({-12.3, 10, -6}, {-11.5, 12, 6});
  }
  SaveModel(name, m);
}

// The fortress boss: a wide armoured hull with launch bays, towers and a glowing
// core; each stage shows more damage (darker, lower, burning).
void Boss(const std::string& name, int stage) {
  XModel m;
  // Stage 3 is the undamaged fortress and gives 0; stages 2 and 1 give 1/3 and 2/3. The red of the
  // armour goes from 0.7 through 0.57 to 0.43, so the last stage still falls short of the darkest
  // colour.
  double burn = (3 - stage) / 3.0;
  int armour = m.Paint(Lerp(0.7, 0.3, burn), Lerp(0.64, 0.26, burn), Lerp(0.74, 0.26, burn), 30);
  int trim = m.Paint(Lerp(0.75, 0.35, burn), Lerp(0.25, 0.12, burn), 0.12, 30);
  int dark = m.Paint(0.15, 0.14, 0.16);
  int core = m.AddMaterial(Glow(1.0, stage > 1 ? 0.2 : 0.6, stage > 1 ? 0.6 : 0.1));
  int fire = m.AddMaterial(Glow(1.0, 0.45, 0.1));
  int lights = m.AddMaterial(Glow(0.3, 0.8, 1.0));
  m.Use(0, dark);
  // The hull is built of tiers whose heights meet: 0 to 12, 12 to 30 and, from stage 2, 30 to 48.
  // The towers, the core and the mast stand on those levels, so moving one means moving what is on
  // top of it.
  m.Slab({{-70, -55}, {55, -66}, {78, 0}, {55, 66}, {-70, 55}, {-85, 0}}, 0, 12);
  m.Use(0, armour);
  m.Slab({{-58, -45}, {45, -54}, {64, 0}, {45, 54}, {-58, 45}, {-70, 0}}, 12, 30);
  m.Use(0, trim);
  for (int side : {-1, 1}) m.Box({-60, 12, side * 50.0 - 4}, {50, 22, side * 50.0 + 4});
  if (stage >= 2) {
    m.Use(0, armour);
    m.Slab({{-34, -30}, {28, -34}, {40, 0}, {28, 34}, {-34, 30}, {-44, 0}}, 30, 48);
  }
  // Four corner towers, fewer as the fortress falls apart.
  const double tx[4] = {-48, 36, 36, -48}, tz[4] = {-40, -44, 44, 40};
  for (int t = 0; t < 4; ++t) {
    // Stage 3 keeps four towers, stage 2 three and stage 1 two. They go in reverse order of the
    // table, so the two at -z are the last to stand.
    if (t >= stage + 1) continue;
    m.Use(0, armour);
    m.Cylinder({tx[t], 30, tz[t]}, 10, 8, stage >= 2 ? 34 : 18, 8);
    m.Use(0, trim);
    // The cap sits where the shaft ends: 30 + 34 = 64 while the fortress is tall, 30 + 18 = 48 at
    // stage 1. These repeat the height chosen for the shaft above.
    m.Cylinder({tx[t], stage >= 2 ? 64.0 : 48.0, tz[t]}, 10, 3, 8, 8);
    m.Use(0, lights);
    m.Box({tx[t] - 10.5, 52, tz[t] - 2}, {tx[t] - 9, 55, tz[t] + 2});
  }
  m.Use(0, core);
  // The core rests on the highest tier left, 48 or 30. Its centre is 4 above that level and its
  // half height is 9, so the lower part is sunk in the deck.
  m.Sphere({-6, stage >= 2 ? 52.0 : 34.0, 0}, {13, 9, 13}, 12, 6);
  // Launch bays at the front, where the fighters leave.
  m.Use(0, dark);
  for (int side : {-1, 1}) m.Box({-78, 12, side * 24.0 - 8}, {-66, 26, side * 24.0 + 8});
  m.Use(0, lights);
  for (int side : {-1, 1}) m.Box({-79, 15, side * 24.0 - 5}, {-77.5, 23, side * 24.0 + 5});
  if (stage >= 3) {
    m.Use(0, dark);
    // The mast starts on the upper tier at 48 and ends at 82, just inside the lamp centred at 83.
    // It depends on that tier, which is present at stage 3.
    m.Cylinder({20, 48, -18}, 1.2, 0.6, 34, 5);  // antenna mast
    m.Use(0, lights);
    m.Sphere({20, 83, -18}, {2.5, 2.5, 2.5}, 6, 4);
  }
  if (stage < 3) {
    m.Use(0, fire);
    // Seeding by stage gives each damaged look its own pattern, the same on every run. Stage 2
    // gets 5 fires and 3 pieces of rubble, stage 1 gets 10 and 6.
    Rng r(unsigned(stage) * 13 + 5);
    for (int i = 0; i < (3 - stage) * 5; ++i)
      m.Sphere({r.Range(-50, 45), 30, r.Range(-45, 45)}, {4, 7, 4}, 6, 3);
    m.Use(0, dark);
    for (int i = 0; i < (3 - stage) * 3; ++i)
      m.Rock({r.Range(-60, 50), 14, r.Range(-50, 50)}, {9, 5, 7}, 10, unsigned(40 + i));
  }
  SaveModel(name, m);
}

// ---------------------------------------------------------------- the later bands' ground forces

// Hover tank: a wedge hull on a glowing skirt, a low turret with twin guns.
void HoverTank(const std::string& name, V3 tint) {
  XModel m;
  int body = m.Paint(tint.x, tint.y, tint.z, 35);
  int dark = m.Paint(tint.x * 0.35, tint.y * 0.35, tint.z * 0.35);
  int skirt = m.AddMaterial(Glow(0.3, 0.8, 1.0));
  m.Use(0, skirt);
  // The glowing disc spans y = 2.5 to 3.7 and the lower hull begins at 3.5, so the two overlap
  // slightly and nothing but glow is beneath the tank. The gap under it makes it hover.
  m.Cylinder({0, 2.5, 0}, 15, 15, 1.2, 14);
  m.Use(0, dark);
  m.Slab({{-17, -8}, {12, -10}, {16, 0}, {12, 10}, {-17, 8}, {-20, 0}}, 3.5, 7);
  m.Use(0, body);
  m.Slab({{-19, -6}, {10, -8.5}, {14, 0}, {10, 8.5}, {-19, 6}, {-22, 0}}, 7, 11);
  m.Slab({{-8, -5}, {5, -5}, {7, 0}, {5, 5}, {-8, 5}, {-10, 0}}, 11, 15);
  m.Use(0, dark);
  m.SetTransform(M4::RotZ(kPi / 2) * M4::Translate({-8, 13, 0}));
  for (int side : {-1, 1}) m.Cylinder({0, 0, side * 2.2}, 1.0, 0.8, 14, 6);
  m.SetTransform(M4{});
  m.Use(0, m.AddMaterial(Glow(1.0, 0.4, 0.2)));
  m.Box({-22.4, 7.5, -3}, {-21.6, 9, 3});
  SaveModel(name, m);
}

// Siege tank: a long tracked hull with sloped plates and a twin-barrelled cannon.
void SiegeTank(const std::string& name, V3 tint) {
  XModel m;
  int body = m.Paint(tint.x, tint.y, tint.z, 25);
  int dark = m.Paint(0.12, 0.11, 0.12);
  int glow = m.AddMaterial(Glow(1.0, 0.3, 0.6));
  m.Use(0, dark);
  for (int side : {-1, 1})
    m.Slab({{-20, side * 8.0},
            {18, side * 8.0},
            {20, side * 11.0},
            {18, side * 15.0},
            {-20, side * 15.0},
            {-23, side * 11.0}},
           0, 8);
  m.Use(0, body);
  m.Slab({{-24, -9}, {20, -9}, {24, 0}, {20, 9}, {-24, 9}, {-27, 0}}, 5, 12);
  m.Slab({{-14, -8}, {10, -8}, {14, 0}, {10, 8}, {-14, 8}, {-17, 0}}, 12, 19);
  m.Use(0, dark);
  m.SetTransform(M4::RotZ(kPi / 2) * M4::Translate({-14, 16, 0}));
  for (int side : {-1, 1}) m.Cylinder({0, 0, side * 3.0}, 1.8, 1.5, 24, 6);
  m.SetTransform(M4{});
  m.Use(0, glow);
  m.Box({4, 19, -2}, {8, 20.5, 2});
  // The strips are centred at z = 9.2 on a hull side at 9, so they stand half a unit proud of the
  // plate and remain visible.
  for (int side : {-1, 1}) m.Box({-24, 9, side * 9.2 - 0.3}, {16, 10.5, side * 9.2 + 0.3});
  SaveModel(name, m);
}

// Scorpion: six legs, two claws and a tail that curls over the back (skinned, walking).
void Scorpion(const std::string& name, V3 tint, double s) {
  XModel m;
  int body = m.Paint(tint.x, tint.y, tint.z, 30);
  int shell = m.Paint(tint.x * 0.5, tint.y * 0.5, tint.z * 0.5, 20);
  int eye = m.AddMaterial(Glow(1.0, 0.8, 0.1));
  const int ticks = 160;
  // The body height of 7 equals the reach of the leg boxes below their frames, which sets the feet
  // on y = 0. Body, tail and legs are separate frames, the last two hanging from the body so that
  // they follow its bob.
  int hub = m.AddFrame("Body", 0, M4::Translate({0, 7 * s, 0}));
  m.Use(hub, body);
  m.Sphere({0, 0, 0}, {10 * s, 3.5 * s, 7 * s}, 10, 5);
  m.Use(hub, shell);
  m.Slab({{-8 * s, -5 * s}, {6 * s, -6 * s}, {9 * s, 0}, {6 * s, 6 * s}, {-8 * s, 5 * s}}, 2 * s, 4 * s);
  m.Use(hub, eye);
  m.Box({-10.3 * s, 0.5 * s, -2 * s}, {-9 * s, 1.8 * s, 2 * s});
  // Tail: four segments from the rear up and over, the stinger ahead.
  int tail = m.AddFrame("Tail", hub, M4::Translate({9 * s, 1 * s, 0}));
  m.Use(tail, body);
  const double seg[5][2] = {{0, 0}, {5, 4}, {7, 10}, {4, 15}, {-1, 16}};
  // The segments shrink from 2.2 to 1.15 along the curve. Positions are relative to the tail
  // frame, so at size 1 the last one is at x = 9 + 4 = 13 and y = 7 + 1 + 15 = 23, well above the
  // back.
  for (int i = 0; i < 4; ++i) {
    double r = (2.2 - 0.35 * i) * s;
    m.SetTransform(M4::Translate({seg[i][0] * s, seg[i][1] * s, 0}));
    m.Sphere({0, 0, 0}, {r * 1.3, r * 1.3, r}, 6, 4);
  }
  m.SetTransform(M4{});
  m.Use(tail, eye);
  m.Cylinder({-1 * s, 13.5 * s, 0}, 1.2 * s, 0, 3 * s, 5);
  for (int side : {-1, 1}) {
    m.Use(hub, shell);
    m.Box({-16 * s, -1 * s, side * 6 * s - 1.5 * s}, {-8 * s, 1.5 * s, side * 6 * s + 1.5 * s});
    m.Slab({{-20 * s, side * 4.0 * s},
            {-15 * s, side * 4.0 * s},
            {-15 * s, side * 8.5 * s},
            {-19 * s, side * 7.5 * s}},
           -1 * s, 1.5 * s);
  }
  std::vector<int> legs;
  for (int i = 0; i < 6; ++i) {
    double x = (i % 3 - 1) * 5 * s, z = (i < 3 ? -1 : 1) * 5 * s, dir = i < 3 ? -1 : 1;
    int f = m.AddFrame("Leg" + std::to_string(i), hub, M4::Translate({x, 0, z}));
    legs.push_back(f);
    m.Use(f, shell);
    m.Box({-0.7 * s, -7 * s, dir * 6 * s - 0.7 * s}, {0.7 * s, 1.5 * s, dir * 6 * s + 0.7 * s});
    m.Box({-0.7 * s, 0.5 * s, 0}, {0.7 * s, 1.5 * s, dir * 6 * s});
  }
  for (int k = 0; k <= kKeys; ++k) {
    double ph = k / double(kKeys) * 2 * kPi;
    int t = k * ticks / kKeys;
    m.AddKey(hub, t, M4::Translate({0, 7 * s + 0.4 * s * std::sin(2 * ph), 0}));
    m.AddKey(tail, t, M4::RotZ(0.12 * std::sin(ph)) * M4::Translate({9 * s, 1 * s, 0}));
    for (int i = 0; i < 6; ++i) {
      double p = ph + ((i % 2) ? kPi : 0);
      double x = (i % 3 - 1) * 5 * s, z = (i < 3 ? -1 : 1) * 5 * s;
      // The sign of the RotX angle is opposite for the two rows because their feet lie on opposite
      // sides of the hinge. With it, both rows lift while cos(p) is positive, by about 6 *
      // sin(0.12) = 0.7 at the foot; with one sign for both, one row would be pushed into the
      // ground instead. The RotY part swings the leg forwards and back.
      m.AddKey(legs[size_t(i)], t,
               M4::RotY(0.4 * std::sin(p)) * M4::RotX((i < 3 ? 1 : -1) * 0.12 * std::cos(p)) *
                   M4::Translate({x, 0, z}));
    }
  }
  SaveModel(name, m, true);
}

// Strider: a tall two-legged walker with a wide hull and a gun pod on each shoulder.
void Strider(const std::string& name, V3 tint, double s, bool lance) {
  XModel m;
  int body = m.Paint(tint.x, tint.y, tint.z, 30);
  int dark = m.Paint(0.16, 0.15, 0.17, 10);
  int eye = m.AddMaterial(Glow(lance ? 0.8 : 1.0, lance ? 0.3 : 0.5, lance ? 1.0 : 0.1));
  const int ticks = 160;
  int hip = m.AddFrame("Hip", 0, M4::Translate({0, 20 * s, 0}));
  int hull = m.AddFrame("Hull", hip, M4::Translate({0, 2 * s, 0}));
  int legs[2][2];
  for (int side = 0; side < 2; ++side) {
    double z = (side ? 1 : -1) * 5 * s;
    std::string sn = side ? "R" : "L";
    legs[side][0] = m.AddFrame("Thigh" + sn, hip, M4::Translate({0, 0, z}));
    // The knee is set 2 behind the thigh's centre line, which gives the leg a backward joint. Hip
    // height 20 equals twice the 10 of a leg part, so the soles are at 0. The shin keys below
    // repeat this offset in full.
    legs[side][1] = m.AddFrame("Shin" + sn, legs[side][0], M4::Translate({2 * s, -10 * s, 0}));
  }
  m.Use(hip, dark);
  m.Box({-3 * s, -2 * s, -6 * s}, {3 * s, 2 * s, 6 * s});
  m.Use(hull, body);
  m.Slab({{-9 * s, -6 * s}, {6 * s, -7 * s}, {9 * s, 0}, {6 * s, 7 * s}, {-9 * s, 6 * s}, {-11 * s, 0}},
         1 * s, 8 * s);
  m.Use(hull, dark);
  m.Slab({{-6 * s, -4 * s}, {4 * s, -4 * s}, {6 * s, 0}, {4 * s, 4 * s}, {-6 * s, 4 * s}, {-8 * s, 0}}, 8 * s,
         10 * s);
  m.Use(hull, eye);
  m.Box({-11.3 * s, 4 * s, -3 * s}, {-10.5 * s, 5.5 * s, 3 * s});
  for (int side : {-1, 1}) {
    m.Use(hull, body);
    m.Box({-7 * s, 5 * s, side * 8 * s - 2 * s}, {5 * s, 9 * s, side * 8 * s + 2 * s});
    m.Use(hull, dark);
    // The guns start at the front of the pods, x = -7, and point forward. The length separates the
    // variants: the lance reaches x = -19, the ordinary gun -15, both at size 1.
    m.SetTransform(M4::RotZ(kPi / 2) * M4::Translate({-7 * s, 7 * s, side * 8 * s}));
    m.Cylinder({0, 0, 0}, 1.1 * s, 0.9 * s, (lance ? 12 : 8) * s, 6);
    m.SetTransform(M4{});
  }
  for (int side = 0; side < 2; ++side) {
    m.Use(legs[side][0], body);
    m.Box({-1.6 * s, -10 * s, -1.6 * s}, {1.6 * s, 0, 1.6 * s});
    m.Use(legs[side][1], dark);
    m.Box({-1.4 * s, -10 * s, -1.4 * s}, {1.4 * s, 0, 1.4 * s});
    m.Box({-4.5 * s, -10 * s, -2.5 * s}, {3 * s, -8.8 * s, 2.5 * s});
  }
  for (int k = 0; k <= kKeys; ++k) {
    double ph = k / double(kKeys) * 2 * kPi;
    int t = k * ticks / kKeys;
    // The gait is the one of the two-legged walker, with a higher bob and slightly smaller swings:
    // thighs half a cycle apart, the hip up when the legs pass each other.
    m.AddKey(hip, t, M4::Translate({0, 20 * s + 1.0 * s * std::abs(std::cos(ph)), 0}));
    m.AddKey(hull, t, M4::RotX(0.06 * std::sin(ph)) * M4::Translate({0, 2 * s, 0}));
    for (int side = 0; side < 2; ++side) {
      double p = ph + side * kPi;
      double z = (side ? 1 : -1) * 5 * s;
      m.AddKey(legs[side][0], t, M4::RotZ(0.45 * std::sin(p)) * M4::Translate({0, 0, z}));
      m.AddKey(legs[side][1], t,
               M4::RotZ(-0.5 * std::max(0.0, std::cos(p))) * M4::Translate({2 * s, -10 * s, 0}));
    }
  }
  SaveModel(name, m, true);
}

// Flak tower and lance tower: a base, a head that turns and the barrels it carries
// (the class places them as a chain: base, head at JunctionY, barrel on the head).
void TowerBase(const std::string& name, bool lance, bool wreck) {
  XModel m;
  int conc =
      wreck ? m.Paint(0.18, 0.17, 0.16) : (lance ? m.Paint(0.35, 0.32, 0.42) : m.Paint(0.55, 0.5, 0.4));
  int ring = wreck ? m.Paint(0.1, 0.1, 0.1) : m.Paint(0.25, 0.25, 0.28);
  m.Use(0, conc);
  if (wreck) {
    m.Cylinder({0, 0, 0}, 15, 12, 5, 6);
    m.Use(0, ring);
    // Different seeds keep the two tower wrecks from having the same heap of rubble. The heap
    // starts at 5, the top of the broken base.
    m.Rock({0, 5, 0}, {10, 4, 10}, 10, lance ? 93u : 92u);
  } else if (lance) {
    m.Cylinder({0, 0, 0}, 14, 9, 8, 6);
    // The column begins where the foot ends and tops out at y = 18, while the flak base ends at 6
    // + 2 = 8. These are the levels a head can sit on, so a change here also concerns where the
    // head is placed.
    m.Cylinder({0, 8, 0}, 6, 5, 10, 6);
    m.Use(0, m.AddMaterial(Glow(0.8, 0.3, 1.0)));
    m.Cylinder({0, 12, 0}, 6.3, 6.3, 1.5, 6);
  } else {
    m.Slab({{-15, -15}, {15, -15}, {15, 15}, {-15, 15}}, 0, 6);
    m.Use(0, ring);
    m.Cylinder({0, 6, 0}, 10, 10, 2, 12);
  }
  SaveModel(name, m);
}

void TowerHead(const std::string& name, bool lance) {
  XModel m;
  m.Use(0, lance ? m.Paint(0.45, 0.35, 0.55, 30) : m.Paint(0.5, 0.45, 0.25, 25));
  if (lance) {
    m.Sphere({0, 3, 0}, {7, 5, 7}, 10, 5);
  } else {
    m.Slab({{-8, -8}, {6, -8}, {9, 0}, {6, 8}, {-8, 8}, {-10, 0}}, 0, 6);
    m.Box({-4, 6, -5}, {5, 8, 5});
  }
  m.Use(0, m.AddMaterial(Glow(lance ? 0.8 : 1.0, lance ? 0.3 : 0.7, lance ? 1.0 : 0.2)));
  // The light sits on the front of the head it belongs to: the lance sphere reaches x = -7 and the
  // flak housing -10, and the box straddles that surface in both cases.
  m.Box({lance ? -7.2 : -10.2, 3, -2}, {lance ? -6.5 : -9.5, 4.5, 2});
  SaveModel(name, m);
}

void TowerBarrels(const std::string& name, bool lance) {
  XModel m;
  m.Use(0, m.Paint(0.22, 0.22, 0.25));
  m.SetTransform(M4::RotZ(kPi / 2));
  if (lance) {
    m.Cylinder({0, 0, 0}, 1.4, 0.9, 24, 6);
    m.Use(0, m.AddMaterial(Glow(0.8, 0.3, 1.0)));
    // This sleeve covers the last 2 units of a 24 long barrel and is wider than the muzzle, so the
    // tip seems to glow. It has to move along if the barrel length changes.
    m.Cylinder({0, 22, 0}, 1.6, 1.6, 2, 6);
  } else {
    // Subtracting 1.5 centres the four barrels: they lie at z = -3.9, -1.3, 1.3 and 3.9.
    for (int i = 0; i < 4; ++i) m.Cylinder({0, 0, (i - 1.5) * 2.6}, 0.9, 0.7, 14, 5);
  }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

// Domed bunker with a ring of firing slits.
void DomeBunker(const std::string& name, bool wreck) {
  XModel m;
  int conc = wreck ? m.Paint(0.2, 0.18, 0.16) : m.Paint(0.62, 0.56, 0.44);
  m.Use(0, conc);
  m.Cylinder({0, 0, 0}, 22, 20, 5, 12);
  if (wreck) {
    m.Rock({0, 5, 0}, {16, 7, 16}, 12, 79);
  } else {
    m.Sphere({0, 5, 0}, {19, 13, 19}, 12, 6);
    m.Use(0, m.AddMaterial(Glow(1.0, 0.55, 0.15)));
    for (int i = 0; i < 6; ++i) {
      // The slits form a fan and not a full circle. It is centred on pi, the -x direction, and
      // spans 1.125 rad to each side, about 129 degrees in all.
      double a = kPi + (i - 2.5) * 0.45;
      // RotY(-a) turns the thin x side of the box to face outwards along angle a. The distance
      // 17.5 is the radius of the dome at y = 10: 19 * sqrt(1 - (5/13)^2) = 17.5, so the slits lie
      // in its surface. Another dome size needs a new distance.
      m.SetTransform(M4::RotY(-a) * M4::Translate({std::cos(a) * 17.5, 0, std::sin(a) * 17.5}));
      m.Box({-0.6, 9, -2.5}, {0.6, 11, 2.5});
    }
    m.SetTransform(M4{});
  }
  SaveModel(name, m);
}

// Energy pylon: a tall frame holding a glowing crystal that fires.
void Pylon(const std::string& name, bool wreck) {
  XModel m;
  int frame = wreck ? m.Paint(0.15, 0.13, 0.14) : m.Paint(0.3, 0.28, 0.34, 30);
  m.Use(0, frame);
  m.Cylinder({0, 0, 0}, 13, 11, 4, 6);
  for (int i = 0; i < 3; ++i) {
    double a = i * 2 * kPi / 3;
    // In the wreck the struts are snapped at 10, 16 and 22.
    double h = wreck ? 10 + 6 * i : 40;
    // The two small turns combine into a lean of about 0.18 rad outwards along angle a. A strut
    // starts 8 from the centre and ends about 8 + 40 * sin(0.18) = 15 from it, which leaves room
    // for the crystal between the tops.
    m.SetTransform(M4::RotX(std::sin(a) * 0.18) * M4::RotZ(-std::cos(a) * 0.18) *
                   M4::Translate({std::cos(a) * 8, 0, std::sin(a) * 8}));
    m.Box({-1.5, 0, -1.5}, {1.5, h, 1.5});
  }
  m.SetTransform(M4{});
  if (!wreck) {
    m.Use(0, m.AddMaterial(Glow(0.4, 1.0, 0.5)));
    // Two cones joined at their wide ends at y = 37 make the crystal, from 30 up to 46. The second
    // must start where the first ends, with the same radius of 5.
    m.Cylinder({0, 30, 0}, 0, 5, 7, 6);
    m.Cylinder({0, 37, 0}, 5, 0, 9, 6);
  } else {
    m.Rock({0, 3, 0}, {9, 4, 9}, 10, 81);
  }
  SaveModel(name, m);
}

// ---------------------------------------------------------------- the later bands' aircraft

// Gunship: a heavy body between two ducted rotors, with side gun pods.
void Gunship(const std::string& name, V3 tint, bool heavy) {
  XModel m;
  int body = m.Paint(tint.x, tint.y, tint.z, 30);
  int dark = m.Paint(tint.x * 0.35, tint.y * 0.35, tint.z * 0.35);
  int glass = m.Paint(0.9, 0.55, 0.1, 60);
  int fan = m.AddMaterial(Glow(0.5, 0.8, 1.0));
  m.Use(0, body);
  Fuselage(m, {{-24, 0.5, 0.5, 0}, {-16, 5, 4.5, 0}, {10, 6, 5, 0.5}, {20, 3, 3, 1}});
  m.Use(0, glass);
  m.Sphere({-15, 3, 0}, {5, 2.2, 3}, 8, 4);
  for (int side : {-1, 1}) {
    double z = side * (heavy ? 20.0 : 17.0);
    m.Use(0, dark);
    // The arm runs from the hull out to the rotor, and z changes sign with the side. Taking min
    // and max keeps the first corner the lower one: for side -1 it spans -17 to -4, for side 1 it
    // spans 4 to 17.
    m.Box({-4, -1, std::min(side * 4.0, z)}, {4, 1.5, std::max(side * 4.0, z)});
    m.Cylinder({0, -2, z}, 8, 8, 4, 12);
    m.Use(0, fan);
    m.Cylinder({0, -1.5, z}, 6.8, 6.8, 3, 12);
    m.Use(0, dark);
    m.SetTransform(M4::RotZ(kPi / 2) * M4::Translate({-8, -3, side * 7.0}));
    m.Cylinder({0, 0, 0}, 1.5, 1.2, heavy ? 14 : 10, 6);
    m.SetTransform(M4{});
  }
  m.Use(0, dark);
  m.Slab({{14, -1}, {22, -1}, {23, 1}, {15, 1}}, 1, 10);
  SaveModel(name, m);
}

// Cargo transports of the later bands: a twin-boom lifter and a heavy flying wing.
void Lifter(const std::string& name, int style) {
  XModel m;
  int body = style ? m.Paint(0.3, 0.28, 0.38, 25) : m.Paint(0.62, 0.5, 0.32, 20);
  int dark = m.Paint(0.15, 0.14, 0.16);
  int engine = m.AddMaterial(style ? Glow(0.8, 0.3, 1.0) : Glow(1.0, 0.6, 0.2));
  m.Use(0, body);
  if (style == 0) {
    Fuselage(m, {{-30, 2, 2, 0}, {-22, 10, 9, 0}, {14, 10, 9, 0}, {22, 5, 5, 2}});
    for (int side : {-1, 1}) {
      m.SetTransform(M4::Translate({0, 3, side * 24.0}));
      Fuselage(m, {{-20, 1, 1, 0}, {-14, 3.5, 3.5, 0}, {34, 2.5, 2.5, 0}});
      m.Slab({{28, -0.4}, {36, -0.4}, {36, 0.4}, {28, 0.4}}, 0, 10);
      m.SetTransform(M4{});
    }
    Wings(m, -6, 8, -4, 6, 34, 5, 1.2);
    m.Use(0, dark);
    // The tailplane joins the two fins. They were drawn with a lift of 3, so their tops are at 3 +
    // 10 = 13, where this plate ends too, and it reaches exactly to their centre lines at z = 24
    // and -24.
    m.Slab({{30, -24}, {36, -24}, {36, 24}, {30, 24}}, 11, 13);
  } else {
    m.Slab({{-30, 0}, {10, -48}, {24, -44}, {16, 0}, {24, 44}, {10, 48}}, -2.5, 2.5);
    Fuselage(m, {{-32, 2, 2, 0}, {-20, 9, 7, 1}, {14, 9, 7, 1}, {20, 4, 4, 1}});
    m.Use(0, dark);
    m.Box({-14, -9, -10}, {10, -5, 10});
  }
  m.Use(0, engine);
  for (int side : {-1, 1})
    for (double z : {style ? 14.0 : 12.0, style ? 30.0 : 24.0}) {
      // The engine positions differ because the hulls do: the lifter's sit behind a straight wing
      // at x = 10, those of the flying wing at 16 along its rear edge. Both get two engines per
      // side.
      m.SetTransform(M4::RotZ(-kPi / 2) * M4::Translate({style ? 16.0 : 10.0, 3, side * z}));
      m.Cylinder({0, 0, 0}, 3, 2, 8, 8);
    }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

// Ring mine: a spinning band of blades round a core; crystal mine: a faceted shard.
void MineVariant(const std::string& name, int style) {
  XModel m;
  if (style == 0) {
    m.Use(0, m.Paint(0.35, 0.38, 0.42, 40));
    m.Sphere({0, 0, 0}, {5, 5, 5}, 8, 5);
    m.Use(0, m.Paint(0.75, 0.7, 0.6));
    for (int i = 0; i < 8; ++i) {
      double a = i * kPi / 4;
      // Blades are spread in eighths of a turn, and RotY(-a) aims each one's x axis outwards along
      // its angle. Their outline is skewed, and since it turns with them the slant runs the same
      // way round the whole band.
      m.SetTransform(M4::RotY(-a) * M4::Translate({std::cos(a) * 9, 0, std::sin(a) * 9}));
      m.Slab({{-1.2, -3}, {1.2, -3}, {2.2, 3}, {-0.2, 3}}, -1, 1);
    }
    m.SetTransform(M4{});
    m.Use(0, m.AddMaterial(Glow(1.0, 0.7, 0.1)));
    m.Cylinder({0, -0.6, 0}, 9.5, 9.5, 1.2, 16);
  } else {
    m.Use(0, m.Paint(0.3, 0.22, 0.4, 60));
    m.Cylinder({0, 0, 0}, 7, 0, 10, 6);
    // A half turn about x points the second cone downwards. The two share their base at y = 0 and
    // form one double-ended shard.
    m.SetTransform(M4::RotX(kPi));
    m.Cylinder({0, 0, 0}, 7, 0, 10, 6);
    m.SetTransform(M4{});
    m.Use(0, m.AddMaterial(Glow(0.8, 0.3, 1.0)));
    m.Sphere({0, 0, 0}, {8, 1.5, 8}, 12, 3);
    for (int i = 0; i < 4; ++i) {
      // The spike is first laid flat along -x and then turned about the vertical axis, giving four
      // horizontal spikes. In the other order RotY would merely spin the upright cone about itself
      // and the four would coincide.
      m.SetTransform(M4::RotZ(kPi / 2) * M4::RotY(i * kPi / 2));
      m.Cylinder({0, 6, 0}, 1.2, 0, 6, 4);
    }
    m.SetTransform(M4{});
  }
  SaveModel(name, m);
}

// ---------------------------------------------------------------- the later bosses

// The land carrier: a long tracked hull with a flight deck, an island tower and
// launch rails; each stage shows more damage.
void Carrier(const std::string& name, int stage) {
  XModel m;
  // The same damage scale as for the fortress: 0, 1/3 and 2/3 for stages 3, 2 and 1.
  double burn = (3 - stage) / 3.0;
  int hull = m.Paint(Lerp(0.62, 0.28, burn), Lerp(0.52, 0.24, burn), Lerp(0.36, 0.2, burn), 25);
  int deck = m.Paint(Lerp(0.35, 0.2, burn), Lerp(0.36, 0.19, burn), Lerp(0.38, 0.2, burn), 15);
  int dark = m.Paint(0.12, 0.11, 0.11);
  int lights = m.AddMaterial(Glow(1.0, 0.8, 0.3));
  int fire = m.AddMaterial(Glow(1.0, 0.45, 0.1));
  m.Use(0, dark);
  for (int side : {-1, 1})
    m.Slab({{-80, side * 40.0},
            {80, side * 40.0},
            {88, side * 52.0},
            {80, side * 64.0},
            {-80, side * 64.0},
            {-88, side * 52.0}},
           0, 16);
  m.Use(0, hull);
  m.Slab({{-92, -42}, {84, -46}, {100, 0}, {84, 46}, {-92, 42}, {-104, 0}}, 10, 30);
  m.Use(0, deck);
  m.Slab({{-96, -36}, {80, -40}, {92, 0}, {80, 40}, {-96, 36}, {-106, 0}}, 30, 34);
  m.Use(0, lights);
  for (int i = 0; i < 8; ++i) m.Box({-90 + i * 22.0, 34, -1}, {-84 + i * 22.0, 35, 1});
  // The island stands on the flight deck, whose surface is at y = 34, and is gone at stage 1. The
  // mast in the next block stands on the island's roof at 64, so its condition must never be true
  // without this one.
  if (stage >= 2) {
    m.Use(0, hull);
    m.Box({30, 34, 18}, {62, 64, 36});
    m.Use(0, dark);
    m.Box({28, 52, 17}, {64, 56, 37});
    m.Use(0, lights);
    m.Box({29, 58, 19}, {30, 62, 35});
  }
  if (stage >= 3) {
    m.Use(0, dark);
    m.Cylinder({46, 64, 27}, 1.2, 0.6, 30, 5);
    m.Use(0, lights);
    m.Sphere({46, 95, 27}, {3, 3, 3}, 6, 4);
    m.Use(0, hull);
    for (int side : {-1, 1}) m.Box({-70, 34, side * 26.0 - 6}, {-20, 40, side * 26.0 + 6});
  }
  // Launch rails at the bow, where the fighters leave.
  m.Use(0, dark);
  for (int side : {-1, 1}) m.Box({-110, 30, side * 14.0 - 5}, {-80, 36, side * 14.0 + 5});
  if (stage < 3) {
    // Stage 2 gets 6 fires and 4 pieces of rubble, stage 1 twice as many, laid out from a seed of
    // its own so that the wreckage stays the same between runs.
    Rng r(unsigned(stage) * 17 + 3);
    m.Use(0, fire);
    for (int i = 0; i < (3 - stage) * 6; ++i)
      m.Sphere({r.Range(-80, 70), 34, r.Range(-34, 34)}, {5, 8, 5}, 6, 3);
    m.Use(0, dark);
    for (int i = 0; i < (3 - stage) * 4; ++i)
      m.Rock({r.Range(-90, 80), 30, r.Range(-38, 38)}, {10, 5, 8}, 10, unsigned(60 + i));
  }
  SaveModel(name, m);
}

// The citadel: a hexagonal keep of stacked rings round a crystal core, spires at
// its corners; it loses a ring and its spires as it falls.
void Citadel(const std::string& name, int stage) {
  XModel m;
  double burn = (3 - stage) / 3.0;
  int stone = m.Paint(Lerp(0.38, 0.18, burn), Lerp(0.34, 0.16, burn), Lerp(0.48, 0.2, burn), 30);
  int trim = m.Paint(Lerp(0.7, 0.3, burn), Lerp(0.62, 0.25, burn), Lerp(0.85, 0.3, burn), 40);
  int dark = m.Paint(0.1, 0.09, 0.12);
  int core = m.AddMaterial(Glow(stage > 1 ? 0.8 : 1.0, stage > 1 ? 0.3 : 0.4, stage > 1 ? 1.0 : 0.1));
  int fire = m.AddMaterial(Glow(1.0, 0.45, 0.1));
  // The radius is measured to the corners, and the first corner points along +x. One corner
  // therefore faces the front at -x, where the gate is, and the spires below can use the same
  // angles to stand on the corners.
  auto hex = [](double r) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < 6; ++i) p.push_back({r * std::cos(i * kPi / 3), r * std::sin(i * kPi / 3)});
    return p;
  };
  m.Use(0, dark);
  m.Slab(hex(95), 0, 10);
  m.Use(0, stone);
  m.Slab(hex(84), 10, 28);
  m.Use(0, trim);
  // The trim is 2 wider than the stone and overlaps its upper edge, from 26 against a top of 28,
  // so it reads as a ledge and leaves no open seam.
  m.Slab(hex(86), 26, 30);
  if (stage >= 2) {
    m.Use(0, stone);
    m.Slab(hex(62), 30, 48);
    m.Use(0, trim);
    m.Slab(hex(64), 46, 50);
  }
  if (stage >= 3) {
    m.Use(0, stone);
    m.Slab(hex(40), 50, 66);
  }
  // The highest surface left at this stage: 66 with three rings, 50 with two, 30 with one. It
  // repeats the heights used above and must follow them, or the core would float or sink.
  double top = stage >= 3 ? 66 : (stage >= 2 ? 50 : 30);
  m.Use(0, core);
  m.Cylinder({0, top, 0}, 14, 0, 34, 6);
  // An inverted cone below the surface meets the base of the upper one at the same radius of 14,
  // so the core looks like a crystal set into the ring.
  m.Cylinder({0, top - 6, 0}, 4, 14, 6, 6);
  for (int i = 0; i < 6; ++i) {
    // Stage 3 has six spires, stage 2 four and stage 1 two, lost from the highest index down.
    if (i >= stage * 2) continue;
    double a = i * kPi / 3;
    // The distance of 84 is the corner radius of the main ring and 10 is its foot, so the spires
    // grow out of its corners. The points on top start at base + 46, where the shafts end.
    V3 base{std::cos(a) * 84, 10, std::sin(a) * 84};
    m.Use(0, stone);
    m.Cylinder(base, 9, 5, 46, 6);
    m.Use(0, core);
    m.Cylinder(base + V3{0, 46, 0}, 5, 0, 16, 6);
  }
  // The gate where the fighters leave, facing the hero.
  m.Use(0, dark);
  m.Box({-90, 10, -16}, {-78, 26, 16});
  m.Use(0, core);
  m.Box({-91, 13, -12}, {-89.5, 23, 12});
  if (stage < 3) {
    Rng r(unsigned(stage) * 19 + 7);
    m.Use(0, fire);
    for (int i = 0; i < (3 - stage) * 6; ++i)
      m.Sphere({r.Range(-70, 70), 30, r.Range(-60, 60)}, {5, 8, 5}, 6, 3);
    m.Use(0, dark);
    for (int i = 0; i < (3 - stage) * 4; ++i)
      m.Rock({r.Range(-75, 75), 28, r.Range(-65, 65)}, {11, 6, 9}, 10, unsigned(70 + i));
  }
  SaveModel(name, m);
}

// ---------------------------------------------------------------- the later bands' scenery

void Cactus(const std::string& name, unsigned seed) {
  XModel m;
  m.Use(0, m.Paint(0.3, 0.5, 0.25, 15));
  Rng r(seed);
  m.Cylinder({0, 0, 0}, 3.2, 2.6, 26, 8);
  m.Sphere({0, 26, 0}, {2.6, 2.2, 2.6}, 8, 3);
  for (int side : {-1, 1}) {
    double h = r.Range(8, 14), l = r.Range(5, 8);
    // The turn by a quarter to either side lays the arm along +z or -z at height h, starting
    // inside the trunk.
    m.SetTransform(M4::RotX(side * kPi / 2) * M4::Translate({0, h, 0}));
    m.Cylinder({0, 0, 0}, 1.8, 1.6, l, 6);
    // The upright part begins at the outer end of the arm. With h = 10 and l = 6 it starts at y =
    // 10, z = 6 or -6, so both values have to be drawn before either part is built.
    m.SetTransform(M4::Translate({0, h, side * l}));
    m.Cylinder({0, 0, 0}, 1.6, 1.3, r.Range(6, 10), 6);
  }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

void DeadTree(const std::string& name, unsigned seed) {
  XModel m;
  m.Use(0, m.Paint(0.28, 0.24, 0.2, 5));
  Rng r(seed);
  m.Cylinder({0, 0, 0}, 2.4, 1.2, 24, 6);
  for (int i = 0; i < 4; ++i) {
    // Branches are a quarter turn apart with up to 0.4 rad of scatter, less than half of that
    // step, so two of them cannot swap places. The heights stay on the trunk, which is 24 tall.
    double a = i * kPi / 2 + r.Range(-0.4, 0.4), h = r.Range(10, 20);
    // The branch is tilted away from the vertical first, turned to its heading second and lifted
    // last. Turning before tilting would send all four in the same direction.
    m.SetTransform(M4::RotZ(r.Range(0.7, 1.1)) * M4::RotY(a) * M4::Translate({0, h, 0}));
    m.Cylinder({0, 0, 0}, 1.4, 0.4, r.Range(9, 13), 5);
  }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

void SnowPine(const std::string& name) {
  XModel m;
  m.Use(0, m.Paint(0.3, 0.22, 0.15));
  m.Cylinder({0, 0, 0}, 2, 1.4, 10, 6);
  for (int i = 0; i < 3; ++i) {
    m.Use(0, m.Paint(0.15, 0.32, 0.25));
    // The green cones are 12 high but start only 8 apart, so they overlap by 4 and hide the
    // joints: 8 to 20, 16 to 28, 24 to 36. The trunk ends at 10, inside the lowest.
    m.Cylinder({0, 8.0 + i * 8, 0}, 12.0 - i * 3, 0, 12, 7);
    m.Use(0, m.Paint(0.92, 0.95, 1.0, 40));
    m.Cylinder({0, 13.0 + i * 8, 0}, 6.5 - i * 1.5, 0, 7, 7);
  }
  SaveModel(name, m);
}

// A tall rock: an ice spike, a sandstone mesa, a basalt column or a crystal spire.
void Spire(const std::string& name, int style, unsigned seed) {
  XModel m;
  Rng r(seed);
  switch (style) {
    case 0:  // ice spikes
      m.Use(0, m.Paint(0.7, 0.85, 0.98, 60));
      for (int i = 0; i < 4; ++i) {
        m.SetTransform(M4::RotX(r.Range(-0.3, 0.3)) * M4::RotZ(r.Range(-0.3, 0.3)) *
                       M4::Translate({r.Range(-6, 6), 0, r.Range(-6, 6)}));
        m.Cylinder({0, 0, 0}, r.Range(3, 5), 0, r.Range(18, 34), 5);
      }
      break;
    case 1: {  // mesa: banded sandstone with a flat top
      // Four levels bound three bands: band i runs from h[i] to h[i + 1], so its height is their
      // difference and the bands stack without gaps.
      const double h[4] = {0, 14, 26, 36};
      const V3 col[3] = {{0.62, 0.32, 0.2}, {0.78, 0.48, 0.3}, {0.66, 0.36, 0.22}};
      for (int i = 0; i < 3; ++i) {
        m.Use(0, m.Paint(col[i].x, col[i].y, col[i].z, 10));
        // A band narrows by 2 towards its top and the next one starts 1 narrower still, which
        // leaves a small ledge: 26 to 24, then 23 to 21, then 20 to 18.
        m.Cylinder({0, h[i], 0}, 26 - i * 3.0, 24 - i * 3.0, h[i + 1] - h[i], 9);
      }
      break;
    }
    case 2:  // basalt columns
      m.Use(0, m.Paint(0.16, 0.15, 0.17, 20));
      for (int i = 0; i < 7; ++i) {
        double a = i * kPi / 3.5;
        // Column 0 stands in the middle at a fixed 38, above the others, which are drawn between
        // 16 and 30. Neighbours on the ring are about 6 apart with a radius of 4, so they merge
        // into one cluster.
        m.Cylinder({i ? std::cos(a) * 7 : 0, 0, i ? std::sin(a) * 7 : 0}, 4, 4, i ? r.Range(16, 30) : 38, 6);
      }
      m.Use(0, m.AddMaterial(Glow(1.0, 0.35, 0.1)));
      // The glow reaches 13 from the centre while the columns end at 7 + 4 = 11, so a ring 2 wide
      // shows round their foot.
      m.Cylinder({0, 0.5, 0}, 13, 13, 1, 12);
      break;
    default:  // crystal spire, glowing
      m.Use(0, m.AddMaterial(Glow(0.6, 0.5, 1.0)));
      m.Cylinder({0, 0, 0}, 6, 0, 48, 6);
      for (int i = 0; i < 4; ++i) {
        m.SetTransform(M4::RotX(r.Range(-0.5, 0.5)) * M4::RotZ(r.Range(-0.5, 0.5)) *
                       M4::Translate({r.Range(-7, 7), 0, r.Range(-7, 7)}));
        m.Cylinder({0, 0, 0}, r.Range(2, 3.5), 0, r.Range(14, 24), 5);
      }
      break;
  }
  m.SetTransform(M4{});
  SaveModel(name, m);
}

// Giant fungus: a stalk under a cap with glowing spots.
void Fungus(const std::string& name, int style) {
  XModel m;
  m.Use(0, m.Paint(0.75, 0.7, 0.6, 10));
  m.Cylinder({0, 0, 0}, style ? 2.0 : 3.0, style ? 1.5 : 2.4, style ? 12 : 18, 8);
  m.Use(0, style ? m.Paint(0.2, 0.55, 0.5, 30) : m.Paint(0.5, 0.2, 0.55, 30));
  m.Sphere({0, style ? 12.0 : 18.0, 0}, {style ? 9.0 : 14.0, style ? 4.0 : 6.0, style ? 9.0 : 14.0}, 12, 4);
  m.Use(0, m.AddMaterial(Glow(0.6, 1.0, 0.6)));
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * kPi / 5;
    double r = style ? 5.0 : 8.0;
    // The spots are placed on the curve of the cap. On the large one the surface at distance 8 is
    // at 18 + 6 * sqrt(1 - (8/14)^2) = 22.9, so a spot centred at 22.5 with half height 1 sticks
    // out by about 0.6. Resizing the cap means recomputing these.
    m.Sphere({std::cos(a) * r, (style ? 15.0 : 22.5), std::sin(a) * r}, {1.5, 1.0, 1.5}, 6, 3);
  }
  SaveModel(name, m);
}

// ---------------------------------------------------------------- buildings and scenery

void Building(const std::string& name, int style, unsigned seed) {
  XModel m;
  int wall = m.Paint(0.62, 0.6, 0.55);
  int roof = m.Paint(0.35, 0.3, 0.32);
  int win = m.AddMaterial(Glow(1.0, 0.85, 0.4));
  Rng r(seed);
  switch (style) {
    case 0: {  // block with windows
      m.Use(0, wall);
      m.Box({-20, 0, -16}, {20, 34, 16});
      m.Use(0, roof);
      m.Box({-22, 34, -18}, {22, 37, 18});
      m.Box({-6, 37, -6}, {6, 42, 6});
      m.Use(0, win);
      // Three floors of four windows on the -x side. Floors start at y = 6, 16 and 26 and the top
      // row ends at 31, below the roof slab at 34; the boxes straddle the wall at x = -20 by a few
      // tenths.
      for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i)
          m.Box({-20.4, 6 + f * 10.0, -13 + i * 7.0}, {-19.8, 11 + f * 10.0, -9 + i * 7.0});
      break;
    }
    case 1: {  // tower
      m.Use(0, wall);
      m.Cylinder({0, 0, 0}, 14, 10, 60, 8);
      m.Use(0, roof);
      m.Cylinder({0, 60, 0}, 16, 4, 14, 8);
      m.Use(0, win);
      m.Cylinder({0, 44, 0}, 10.8, 10.8, 3, 8);
      break;
    }
    case 2: {  // dome
      m.Use(0, wall);
      m.Cylinder({0, 0, 0}, 26, 26, 8, 12);
      m.Use(0, roof);
      m.Sphere({0, 8, 0}, {25, 20, 25}, 12, 6);
      m.Use(0, win);
      m.Box({-26.5, 1, -5}, {-25.5, 7, 5});
      break;
    }
    case 3: {  // silo pair
      m.Use(0, wall);
      for (int side : {-1, 1}) {
        m.Cylinder({0, 0, side * 11.0}, 10, 10, 40, 10);
        m.Use(0, roof);
        m.Cylinder({0, 40, side * 11.0}, 10, 2, 6, 10);
        // The roof cap has changed the material, so it is set back to the wall here. The second
        // silo in the next pass and the block between them rely on that.
        m.Use(0, wall);
      }
      m.Box({-4, 0, -4}, {4, 30, 4});
      break;
    }
    case 4: {  // hangar
      m.Use(0, wall);
      std::vector<double> xs = {-30, 30};
      Ring arch;
      for (int i = 0; i <= 8; ++i) {
        // Half an ellipse from z = -24 over a crown of 18 to z = 24, as (y, z) pairs like those in
        // Fuselage. Using the same arch at both ends gives a straight vault 60 long.
        double a = kPi * i / 8;
        arch.push_back({18 * std::sin(a), -24 * std::cos(a)});
      }
      m.Loft(xs, {arch, arch});
      m.Use(0, roof);
      m.Box({-31, 0, -10}, {-30, 14, 10});
      break;
    }
    default: {  // radar station: the dish frame turns (animated by time)
      m.Use(0, wall);
      m.Box({-16, 0, -16}, {16, 14, 16});
      m.Cylinder({0, 14, 0}, 3, 3, 14, 6);
      // The dish has its own frame at the top of the mast, 14 + 14 = 28, so it can turn while the
      // building stands still. Its keys make one full turn in 160 ticks and repeat this height,
      // since a key replaces the offset given here.
      int dish = m.AddFrame("Dish", 0, M4::Translate({0, 28, 0}));
      m.Use(dish, roof);
      m.Slab({{-3, -16}, {3, -16}, {5, 0}, {3, 16}, {-3, 16}, {-5, 0}}, 0, 12);
      m.Use(dish, win);
      m.Box({-6, 5, -1}, {-4, 7, 1});
      for (int k = 0; k <= kKeys; ++k)
        m.AddKey(dish, k * 10, M4::RotY(k * 2 * kPi / kKeys) * M4::Translate({0, 28, 0}));
      break;
    }
  }
  (void)r;
  SaveModel(name, m);
}

void Rubble(const std::string& name, double size, unsigned seed) {
  XModel m;
  int a = m.Paint(0.3, 0.28, 0.26), b = m.Paint(0.18, 0.16, 0.15);
  Rng r(seed);
  for (int i = 0; i < 6; ++i) {
    m.Use(0, i % 2 ? a : b);
    // Each rock gets its own seed for its shape, while position and size come from the common
    // stream. The centres lie on the ground, so roughly the lower half of a rock is buried.
    m.Rock({r.Range(-size, size) * 0.6, 0, r.Range(-size, size) * 0.6},
           {r.Range(0.3, 0.5) * size, r.Range(0.15, 0.35) * size, r.Range(0.3, 0.5) * size}, 10,
           seed + unsigned(i));
  }
  SaveModel(name, m);
}

void Tree(const std::string& name, int style, unsigned seed) {
  XModel m;
  m.Use(0, m.Paint(0.35, 0.25, 0.15));
  m.Cylinder({0, 0, 0}, 2.2, 1.5, 14, 6);
  m.Use(0, style ? m.Paint(0.2, 0.45, 0.3) : m.Paint(0.25, 0.5, 0.18));
  if (style == 0) {
    // The crown is one rock from about y = 10 to 34, wrapped round the top of the 14 high trunk.
    // The seed matters for this style alone; the conifer below has no random part.
    m.Rock({0, 22, 0}, {11, 12, 11}, 12, seed);
  } else {
    for (int i = 0; i < 3; ++i) m.Cylinder({0, 10.0 + i * 8, 0}, 11.0 - i * 3, 0, 12, 7);
  }
  SaveModel(name, m);
}

void RockModel(const std::string& name, V3 size, unsigned seed, V3 tint) {
  XModel m;
  m.Use(0, m.Paint(tint.x, tint.y, tint.z));
  // The centre is at 0.4 of the vertical size, less than the half height, so the underside is
  // below the ground and the rock looks embedded on uneven terrain.
  m.Rock({0, size.y * 0.4, 0}, size, 14, seed);
  SaveModel(name, m);
}

void Crystal(const std::string& name) {
  XModel m;
  m.Use(0, m.AddMaterial(Glow(0.4, 0.9, 1.0)));
  // With the seed fixed in the code the cluster is the same in each run. The shards lean up to 0.4
  // rad and start within 6 of the centre, so they cross at the foot.
  Rng r(4242);
  for (int i = 0; i < 5; ++i) {
    m.SetTransform(M4::RotX(r.Range(-0.4, 0.4)) * M4::RotZ(r.Range(-0.4, 0.4)) *
                   M4::Translate({r.Range(-6, 6), 0, r.Range(-6, 6)}));
    m.Cylinder({0, 0, 0}, r.Range(2.5, 4), 0, r.Range(14, 26), 5);
  }
  SaveModel(name, m);
}

void Teleporter(const std::string& name) {
  XModel m;
  int pad = m.Paint(0.4, 0.42, 0.5, 40);
  int glow = m.AddMaterial(Glow(0.3, 0.8, 1.0));
  m.Use(0, pad);
  m.Cylinder({0, 0, 0}, 30, 26, 5, 16);
  for (int i = 0; i < 4; ++i) {
    // The posts stand on the diagonals, about 17 along x and z. Their inner corners are then about
    // 20.5 from the centre, just outside the ring's outer radius of 20, so the turning ring passes
    // them. A thicker post or a wider ring would collide.
    double a = i * kPi / 2 + kPi / 4;
    m.Box({std::cos(a) * 24 - 2.5, 0, std::sin(a) * 24 - 2.5},
          {std::cos(a) * 24 + 2.5, 26, std::sin(a) * 24 + 2.5});
  }
  int ring = m.AddFrame("Ring", 0, M4::Translate({0, 16, 0}));
  m.Use(ring, glow);
  for (int i = 0; i < 12; ++i) {
    // Twelve flat pieces of 30 degrees approximate a ring from 17 to 20. The end angle of one is
    // the start angle of the next, so they close up.
    double a0 = i * kPi / 6, a1 = (i + 1) * kPi / 6;
    m.Slab({{std::cos(a0) * 20, std::sin(a0) * 20},
            {std::cos(a1) * 20, std::sin(a1) * 20},
            {std::cos(a1) * 17, std::sin(a1) * 17},
            {std::cos(a0) * 17, std::sin(a0) * 17}},
           -1, 1);
  }
  // During one turn the ring also rises and falls once by 4 about its rest height of 16. Both
  // motions are back at their start at k = kKeys, and at its highest, 20, it is still below the
  // post tops at 26.
  for (int k = 0; k <= kKeys; ++k)
    m.AddKey(ring, k * 10,
             M4::RotY(k * 2 * kPi / kKeys) * M4::Translate({0, 16 + 4 * std::sin(k * 2 * kPi / kKeys), 0}));
  SaveModel(name, m);
}

// ---------------------------------------------------------------- bonuses and debris

// A floating capsule seen from above by the camera: a squat shell in the bonus's
// colour with a glowing rim, a dark disc on top and the white emblem on it, the
// same badge the instructions picture shows.
void BonusModel(const BonusLook& look) {
  XModel m;
  const Color& c = look.shell;
  int shell = m.Paint(c.r, c.g, c.b, 50);
  int rim = m.AddMaterial(Glow(c.r, c.g, c.b));
  int dark = m.Paint(0.05, 0.05, 0.07, 10);
  int white = m.AddMaterial(Material{1.0, 1.0, 1.0});  // unlit: white on every terrain
  m.Use(0, shell);
  m.Sphere({0, 0, 0}, {9, 5.5, 9}, 14, 6);
  m.Use(0, rim);
  m.Sphere({0, 0, 0}, {11, 1.6, 11}, 14, 3);
  m.Use(0, dark);
  // The disc ends at 5.6, just above the top of the shell at 5.5. The emblem pieces start at 5.5,
  // slightly inside the disc, and end at 6.3, so they stand out from it and never share a plane
  // with it.
  m.Cylinder({0, 4.2, 0}, 7.4, 7.4, 1.4, 16);
  m.Use(0, white);
  // Scale from emblem units to the model. A point at (1, 1) would land 7.35 from the centre, just
  // within the disc's radius of 7.4; a larger factor would let such corners hang over the edge.
  const double s = 5.2;
  for (const EmblemPiece& piece : EmblemPieces(look.emblem)) {
    // Emblem u runs along +x (screen right), v along +z (ahead, screen up).
    std::vector<std::pair<double, double>> xz;
    for (auto& q : piece) xz.push_back({q.first * s, q.second * s});
    m.Slab(xz, 5.5, 6.3);
  }
  SaveModel(look.model, m);
}

void Jib(int i) {
  XModel m;
  // The remainder of i by 3 picks both material and shape: multiples of 3 are rusty lumps, the
  // others are dark plates or rods. Among the nine pieces each shape thus comes in three sizes.
  m.Use(0, m.AddMaterial(Textured(i % 3 == 0 ? "tex_metal_rust.png" : "tex_metal_dark.png", 0.7, 0.7, 0.7)));
  Rng r(unsigned(900 + i));
  double s = 3 + i * 0.6;
  switch (i % 3) {
    case 0:
      m.Rock({0, 0, 0}, {s, s * 0.5, s * 0.8}, 8, unsigned(i));
      break;
    case 1:
      m.SetTransform(M4::RotY(r.Range(0, kPi)) * M4::RotX(r.Range(-0.5, 0.5)));
      m.Slab({{-s, -s * 0.4}, {s, -s * 0.7}, {s * 0.6, s * 0.6}, {-s * 0.8, s * 0.3}}, -0.5, 0.5);
      break;
    default:
      m.SetTransform(M4::RotZ(r.Range(0, kPi)));
      // The rod starts half its length below zero, so its middle is at the origin and it tumbles
      // about its centre.
      m.Cylinder({0, -s * 0.5, 0}, s * 0.25, s * 0.2, s, 6);
      break;
  }
  m.SetTransform(M4{});
  // The name has a fixed leading zero, so it holds for a single digit; main passes 1 to 9.
  SaveModel("jib0" + std::to_string(i) + ".x", m);
}

void SkullHead(int i) {
  XModel m;
  m.Use(0, m.AddMaterial(Textured("tex_bone.png", 0.9, 0.88, 0.8)));
  // The measurements are multiples of s, so the three heads are the same skull at 5, 6 and 7
  // units. The face looks towards -x, where the jaw and the sockets are.
  double s = 4.0 + i;
  m.Sphere({0, s * 0.2, 0}, {s, s * 0.9, s * 0.85}, 8, 5);
  m.Box({-s * 0.9, -s * 0.8, -s * 0.5}, {s * 0.2, -s * 0.1, s * 0.5});
  m.Use(0, m.AddMaterial(Textured("tex_socket.png", 0.3, 0.05, 0.05)));
  for (int side : {-1, 1})
    m.Sphere({-s * 0.75, s * 0.25, side * s * 0.35}, {s * 0.25, s * 0.25, s * 0.22}, 6, 4);
  SaveModel("bonus_skeleton_head" + std::to_string(i) + ".x", m);
}

// Small textures for the models drawn without lighting (bullets, debris).
void ModelTextures() {
  // One flat colour is enough because the shots are drawn unlit and take their look from the
  // shape. The file names must match those passed to Bullet in main, since the model stores just
  // the name.
  auto solid = [&](const char* file, Color c) {
    Canvas t(16, 16, c);
    if (!SaveImage(g_data, std::string("Models/") + file, t)) g_ok = false;
  };
  solid("tex_shot_gun.png", Rgb(1.0, 0.78, 0.2));
  solid("tex_shot_plasma.png", Rgb(0.7, 0.92, 1.0));
  solid("tex_shot_enemy.png", Rgb(1.0, 0.22, 0.12));
  solid("tex_shot_enemy_plasma.png", Rgb(0.45, 1.0, 0.3));
  solid("tex_shot_enemy_lance.png", Rgb(0.85, 0.4, 1.0));
  // The seed fixes the pattern, and the noise value blends from the first colour to the second.
  // Over 64 pixels the sample position runs from 0 to just under 8, the same 8 that is handed to
  // Fbm after it.
  auto noisy = [&](const char* file, Color a, Color b, uint64_t seed) {
    Canvas t(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) t.At(x, y) = Mix(a, b, Fbm(x / 8.0, y / 8.0, 8, 8, 3, 0.5, seed));
    if (!SaveImage(g_data, std::string("Models/") + file, t)) g_ok = false;
  };
  noisy("tex_metal_dark.png", Rgb(0.12, 0.12, 0.13), Rgb(0.42, 0.4, 0.38), 501);
  noisy("tex_metal_rust.png", Rgb(0.25, 0.12, 0.06), Rgb(0.55, 0.35, 0.2), 502);
  noisy("tex_bone.png", Rgb(0.7, 0.66, 0.55), Rgb(0.95, 0.92, 0.85), 503);
  noisy("tex_socket.png", Rgb(0.1, 0.0, 0.0), Rgb(0.6, 0.1, 0.05), 504);
  noisy("tex_rocket.png", Rgb(0.65, 0.65, 0.7), Rgb(0.9, 0.9, 0.95), 505);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come first, since the writers below need g_data. A bad command line gives exit code 2,
  // distinct from the 1 for a failed write.
  if (!DataDirArgument(argc, argv, &g_data)) return 2;
  ModelTextures();

  Hero("hero_01.x", 0, false);
  // File number a carries a - 1 layers of plating, so hero_02.x has one and hero_09.x eight. The
  // plain hero above is number 1 with none.
  for (int a = 2; a <= 9; ++a) Hero("hero_0" + std::to_string(a) + ".x", a - 1, false);
  Hero("hero_01_d.x", 0, true);

  // Hero shots are large and warm (gun) or pale blue (plasma); enemy shots red or green.
  Bullet("bullet_gun1.x", 24, 2.6, "tex_shot_gun.png", {1, 0.75, 0.25});
  Bullet("bullet_gun2.x", 27, 3.0, "tex_shot_gun.png", {1, 0.75, 0.25});
  Bullet("bullet_gun3.x", 30, 3.4, "tex_shot_gun.png", {1, 0.75, 0.25});
  Bullet("bullet_plasma1.x", 15, 3.8, "tex_shot_plasma.png", {0.3, 0.7, 1});
  Bullet("bullet_plasma2.x", 17, 4.3, "tex_shot_plasma.png", {0.3, 0.7, 1});
  Bullet("bullet_plasma3.x", 19, 4.8, "tex_shot_plasma.png", {0.3, 0.7, 1});
  Bullet("bullet_enemy.x", 8, 1.5, "tex_shot_enemy.png", {1, 0.3, 0.2});
  Bullet("bullet_enemy_big.x", 11, 2.4, "tex_shot_enemy.png", {1, 0.3, 0.2});
  Bullet("bullet_enemy_plasma.x", 10, 2.8, "tex_shot_enemy_plasma.png", {0.4, 1, 0.4});
  Bullet("bullet_enemy_lance.x", 14, 1.8, "tex_shot_enemy_lance.png", {0.8, 0.3, 1});
  Rocket("rocket_01.x");
  Bomb("bomb_01.x");

  Tank("tank_01.x", {0.45, 0.5, 0.3}, 1.0, false);
  Tank("tank_02.x", {0.5, 0.35, 0.3}, 1.3, true);
  Wreck("tank_wreck.x", 16, 31);
  Jeep("jeep_01.x");
  Truck("truck_01.x", false);
  Truck("truck_wreck.x", true);

  Walker("walker_01.x", {0.5, 0.45, 0.4}, 1.0, false);
  Walker("walker_02.x", {0.35, 0.4, 0.55}, 1.1, false);
  Walker("walker_03.x", {0.55, 0.3, 0.25}, 1.2, false);
  Walker("walker_04.x", {0.3, 0.3, 0.3}, 1.35, false);
  Walker("crawler_01.x", {0.4, 0.5, 0.2}, 1.0, true);

  Fighter("fighter_01.x", 0, {0.7, 0.3, 0.3});
  Fighter("fighter_02.x", 1, {0.35, 0.45, 0.7});
  Fighter("fighter_03.x", 2, {0.4, 0.6, 0.35});
  Fighter("fighter_04.x", 3, {0.65, 0.55, 0.3});
  Fighter("fighter_05.x", 4, {0.5, 0.5, 0.55});
  // Fighters 06 and 07 reuse the shapes of 03 and 04 in other colours, so an edit to style 2 or 3
  // changes two models.
  Fighter("fighter_06.x", 2, {0.7, 0.25, 0.55});
  Fighter("fighter_07.x", 3, {0.3, 0.65, 0.65});
  Transport("transport_01.x");
  Mine("mine_01.x");

  TurretBase("turret_base.x", false);
  TurretBase("turret_wreck.x", true);
  TurretHead("turret_head.x");
  TurretBarrel("turret_barrel.x");
  Bunker("bunker_01.x", false);
  Bunker("bunker_wreck.x", true);
  // The digit after d is the stage passed in: 3 is intact and 1 the most damaged. The final wreck
  // is a generic heap and shares no shape with the stages.
  Boss("boss_01_d3.x", 3);
  Boss("boss_01_d2.x", 2);
  Boss("boss_01_d1.x", 1);
  Wreck("boss_01_wreck.x", 60, 61);

  Building("building_01.x", 0, 1);
  Building("building_02.x", 1, 2);
  Building("building_03.x", 2, 3);
  Building("silo_01.x", 3, 4);
  Building("hangar_01.x", 4, 5);
  // Style 5 is the default branch of Building, the one that adds an animated frame.
  Building("radar_01.x", 5, 6);
  Rubble("rubble_01.x", 24, 71);
  Rubble("rubble_02.x", 32, 72);
  Tree("tree_01.x", 0, 81);
  Tree("tree_02.x", 1, 82);
  RockModel("rock_01.x", {14, 10, 12}, 83, {0.45, 0.42, 0.38});
  RockModel("rock_02.x", {22, 16, 18}, 84, {0.4, 0.36, 0.34});
  RockModel("rock_ice.x", {16, 12, 14}, 85, {0.8, 0.85, 0.95});
  Crystal("crystal_01.x");
  Teleporter("teleporter_01.x");

  // The second band (16-30) and the third (31-45).
  HoverTank("hovertank_01.x", {0.62, 0.55, 0.38});
  Wreck("hovertank_wreck.x", 17, 32);
  SiegeTank("siegetank_01.x", {0.32, 0.3, 0.36});
  Wreck("siegetank_wreck.x", 22, 33);
  Scorpion("scorpion_01.x", {0.7, 0.52, 0.28}, 1.0);
  Scorpion("scorpion_02.x", {0.35, 0.25, 0.45}, 1.25);
  Strider("strider_01.x", {0.55, 0.58, 0.62}, 1.0, false);
  Strider("strider_02.x", {0.38, 0.3, 0.45}, 1.2, true);
  TowerBase("flak_base.x", false, false);
  TowerBase("flak_wreck.x", false, true);
  TowerHead("flak_head.x", false);
  TowerBarrels("flak_barrel.x", false);
  TowerBase("lance_base.x", true, false);
  TowerBase("lance_wreck.x", true, true);
  TowerHead("lance_head.x", true);
  TowerBarrels("lance_barrel.x", true);
  DomeBunker("bunker_02.x", false);
  DomeBunker("bunker_02_wreck.x", true);
  Pylon("pylon_01.x", false);
  Pylon("pylon_wreck.x", true);
  Fighter("fighter_08.x", 5, {0.75, 0.62, 0.3});
  Fighter("fighter_09.x", 6, {0.55, 0.6, 0.68});
  Fighter("fighter_10.x", 7, {0.8, 0.45, 0.2});
  // From here on the three shapes of fighters 08 to 10 are used a second time in darker or
  // different colours.
  Fighter("fighter_11.x", 5, {0.42, 0.3, 0.5});
  Fighter("fighter_12.x", 6, {0.3, 0.35, 0.32});
  Fighter("fighter_13.x", 7, {0.6, 0.25, 0.5});
  Gunship("gunship_01.x", {0.6, 0.55, 0.4}, false);
  Gunship("gunship_02.x", {0.35, 0.3, 0.42}, true);
  Lifter("transport_02.x", 0);
  Lifter("transport_03.x", 1);
  MineVariant("mine_02.x", 0);
  MineVariant("mine_03.x", 1);
  Carrier("boss_02_d3.x", 3);
  Carrier("boss_02_d2.x", 2);
  Carrier("boss_02_d1.x", 1);
  Wreck("boss_02_wreck.x", 70, 62);
  Citadel("boss_03_d3.x", 3);
  Citadel("boss_03_d2.x", 2);
  Citadel("boss_03_d1.x", 1);
  Wreck("boss_03_wreck.x", 75, 63);
  Cactus("cactus_01.x", 86);
  DeadTree("tree_dead.x", 87);
  SnowPine("tree_snow.x");
  Spire("ice_spike.x", 0, 88);
  Spire("mesa_01.x", 1, 89);
  Spire("spire_basalt.x", 2, 90);
  // Style 3 selects the default branch of Spire, the glowing crystal.
  Spire("crystal_02.x", 3, 91);
  Fungus("fungus_01.x", 0);
  Fungus("fungus_02.x", 1);

  // File names, colours and emblems come from the shared table, so a bonus added there gets its
  // model without a change here.
  for (const BonusLook& look : BonusLooks()) BonusModel(look);

  for (int i = 1; i <= 9; ++i) Jib(i);
  for (int i = 1; i <= 3; ++i) SkullHead(i);
  // The result covers the textures as well as the models, because both report failures through
  // g_ok.
  return g_ok ? 0 : 1;
}
