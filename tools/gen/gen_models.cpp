// Generates every model of the game as a text .X file in Models/: the hero in
// its plain, armoured and destroyed looks, weapons' bullets, ground and air
// enemies (walkers skinned with a walk cycle), the multi-stage boss, buildings,
// vehicles and their wrecks, scenery, bonuses, the teleporter and the debris
// pieces, plus the few small textures that models drawn unlit need.
//
// usage: kelvaran-gen-models <data directory>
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
constexpr int kKeys = 16;  // poses per animation cycle

std::string g_data;
bool g_ok = true;

void SaveModel(const std::string& name, const XModel& m, bool skinned = false) {
    if (!WriteFileIfChanged(OutPath(g_data, "Models/" + name), m.Write(skinned))) g_ok = false;
}

// Additive glow material: all three diffuse channels strictly inside (0.4, 0.6).
Material Glow(double r, double g, double b, const char* texture = "") {
    auto squeeze = [](double v) { return 0.41 + 0.18 * Clamp01(v); };
    Material m{squeeze(r), squeeze(g), squeeze(b)};
    m.texture = texture;
    return m;
}

Material Textured(const char* texture, double r = 0.8, double g = 0.8, double b = 0.8) {
    Material m{r, g, b};
    m.texture = texture;
    return m;
}

using Ring = std::vector<std::pair<double, double>>;

// Fuselage: rings of a rounded octagon through (x, half width, half height, lift).
void Fuselage(XModel& m, const std::vector<std::array<double, 4>>& stations) {
    std::vector<double> xs;
    std::vector<Ring> rings;
    for (auto& s : stations) {
        xs.push_back(s[0]);
        Ring r;
        for (int i = 0; i < 8; ++i) {
            double a = kPi / 8 + i * kPi / 4;
            r.push_back({s[3] + s[2] * std::sin(a), s[1] * std::cos(a)});
        }
        rings.push_back(r);
    }
    m.Loft(xs, rings);
}

// Swept wing pair in the x-z plane: root chord from xr0 to xr1, tip at span with chord xt0..xt1.
void Wings(XModel& m, double xr0, double xr1, double xt0, double xt1, double span, double y, double t) {
    for (int side : {-1, 1}) {
        std::vector<std::pair<double, double>> p = {{xr0, 0}, {xr1, 0}, {xt1, side * span}, {xt0, side * span}};
        m.Slab(p, y - t, y + t);
    }
}

// ---------------------------------------------------------------- hero

void Hero(const std::string& name, int armour, bool wreck) {
    XModel m;
    int body = wreck ? m.Paint(0.18, 0.17, 0.16) : m.Paint(0.78, 0.82, 0.9, 30);
    int trim = wreck ? m.Paint(0.25, 0.12, 0.08) : m.Paint(0.85, 0.2, 0.15);
    int glass = wreck ? m.Paint(0.1, 0.1, 0.1) : m.Paint(0.15, 0.45, 0.9, 60);
    int plate = m.Paint(0.78, 0.62, 0.22, 40);
    int engine = m.AddMaterial(Glow(0.4, 0.7, 1.0));
    m.Use(0, body);
    Fuselage(m, {{-26, 0.4, 0.4, 0}, {-18, 3.5, 2.8, 0}, {-6, 5.5, 4.2, 0.5}, {8, 5.5, 4.0, 0.5}, {18, 4.0, 3.0, 0.5}});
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
        double span = (wreck && side > 0) ? 11 : 22;
        m.Box({9, -1, side * span - 1.5}, {17, 1.5, side * span + 1.5});
    }
    m.Use(0, body);
    for (int side : {-1, 1}) m.Slab({{8, side * 3.0}, {18, side * 3.0}, {19, side * 4.0}, {14, side * 4.0}}, 3, 11);
    if (!wreck) {
        m.Use(0, engine);
        m.SetTransform(M4::RotZ(-kPi / 2) * M4::Translate({18, 0.5, 0}));
        for (int side : {-1, 1}) m.Cylinder({0, 0, side * 3.0}, 2.6, 1.4, 6, 8);
        m.SetTransform(M4{});
    }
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
    Fuselage(m, {{-length * 0.5, 0.05, 0.05, 0}, {-length * 0.3, radius, radius, 0}, {length * 0.3, radius * 0.8, radius * 0.8, 0}, {length * 0.5, 0.05, 0.05, 0}});
    m.Use(0, m.Paint(tint.x * 0.15, tint.y * 0.15, tint.z * 0.15, 5));
    const double u = radius * 1.45;
    Fuselage(m, {{-length * 0.55, 0.05, 0.05, -radius * 0.6}, {-length * 0.3, u, u, -radius * 0.6}, {length * 0.35, u * 0.8, u * 0.8, -radius * 0.6}, {length * 0.55, 0.05, 0.05, -radius * 0.6}});
    m.Use(0, m.AddMaterial(Glow(tint.x, tint.y, tint.z)));
    const double w = radius * 3.2, l = length * 0.65;
    m.Slab({{-l, 0}, {-l * 0.3, -w}, {l, -w * 0.45}, {l, w * 0.45}, {-l * 0.3, w}}, -0.3, 0.3);
    SaveModel(name, m);
}

void Rocket(const std::string& name) {
    XModel m;
    m.Use(0, m.AddMaterial(Textured("tex_rocket.png")));
    Fuselage(m, {{-7, 0.2, 0.2, 0}, {-5, 1.4, 1.4, 0}, {5, 1.4, 1.4, 0}, {6, 1.0, 1.0, 0}});
    for (int i = 0; i < 4; ++i) {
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
    m.SetTransform(M4::Scale({scale, scale, scale}));
    m.Use(0, dark);
    for (int side : {-1, 1}) m.Box({-13, 0, side * 9.5 - 3.5}, {13, 6, side * 9.5 + 3.5});
    m.Use(0, body);
    m.Slab({{-15, -7}, {14, -7}, {14, 7}, {-15, 7}}, 4, 10);
    m.Slab({{-9, -5.5}, {6, -5.5}, {8, 0}, {6, 5.5}, {-9, 5.5}, {-11, 0}}, 10, 15);
    m.Use(0, dark);
    m.SetTransform(M4::RotZ(kPi / 2) * M4::Translate({-9, 12.5, 0}) * M4::Scale({scale, scale, scale}));
    m.Cylinder({0, 0, 0}, heavy ? 1.8 : 1.3, heavy ? 1.5 : 1.1, heavy ? 20 : 16, 6);
    if (heavy) m.Cylinder({0, 0, 4}, 1.3, 1.1, 14, 6);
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
            m.SetTransform(M4::RotX(kPi / 2) * M4::Translate({x, 3.2, side * 7.0}));
            m.Cylinder({0, -1.5, 0}, 3.2, 3.2, 3, 8);
        }
    m.SetTransform(M4{});
    m.Use(0, cab);
    m.Box({-20, 3, -6.5}, {-10, 14, 6.5});
    m.Use(0, box);
    if (wreck) {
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
    Rng r(seed);
    for (int i = 0; i < 7; ++i) {
        m.Use(0, i % 3 == 0 ? rust : burnt);
        double x = r.Range(-size, size) * 0.6, z = r.Range(-size, size) * 0.6;
        double s = r.Range(0.25, 0.5) * size;
        m.SetTransform(M4::RotY(r.Range(0, kPi)) * M4::RotZ(r.Range(-0.4, 0.4)) * M4::Translate({x, 0, z}));
        m.Box({-s, -1, -s * 0.6}, {s, r.Range(0.15, 0.45) * size, s * 0.6});
    }
    m.SetTransform(M4{});
    m.Use(0, burnt);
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
        int hip = m.AddFrame("Hip", 0, M4::Translate({0, 14 * s, 0}));
        int torso = m.AddFrame("Torso", hip, M4::Translate({0, 2 * s, 0}));
        int legs[2][2];
        for (int side = 0; side < 2; ++side) {
            double z = (side ? 1 : -1) * 4 * s;
            std::string sn = side ? "R" : "L";
            legs[side][0] = m.AddFrame("Thigh" + sn, hip, M4::Translate({0, 0, z}));
            legs[side][1] = m.AddFrame("Shin" + sn, legs[side][0], M4::Translate({0, -7 * s, 0}));
        }
        m.Use(hip, bone);
        m.Box({-2.5 * s, -1.5 * s, -4.5 * s}, {2.5 * s, 1.5 * s, 4.5 * s});
        m.Use(torso, body);
        Fuselage(m, {{-5 * s, 2 * s, 1 * s, 4 * s}, {-4 * s, 4.5 * s, 4 * s, 5 * s}, {4 * s, 4.5 * s, 4 * s, 5 * s}, {5 * s, 2 * s, 1 * s, 4 * s}});
        m.Use(torso, bone);
        m.Sphere({-1 * s, 12 * s, 0}, {3 * s, 3 * s, 3 * s}, 8, 5);
        m.Use(torso, eye);
        m.Box({-4.1 * s, 12 * s, -2 * s}, {-2.2 * s, 13 * s, 2 * s});
        m.Use(torso, body);
        for (int side : {-1, 1}) m.Box({-6 * s, 2 * s, side * 5.5 * s - 1.2 * s}, {2 * s, 4 * s, side * 5.5 * s + 1.2 * s});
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
            m.AddKey(hip, t, M4::Translate({0, 14 * s + 0.8 * s * std::abs(std::cos(ph)), 0}));
            m.AddKey(torso, t, M4::RotX(0.08 * std::sin(ph)) * M4::Translate({0, 2 * s, 0}));
            for (int side = 0; side < 2; ++side) {
                double p = ph + side * kPi;
                double z = (side ? 1 : -1) * 4 * s;
                m.AddKey(legs[side][0], t, M4::RotZ(0.5 * std::sin(p)) * M4::Translate({0, 0, z}));
                m.AddKey(legs[side][1], t, M4::RotZ(-0.45 * std::max(0.0, std::cos(p))) * M4::Translate({0, -7 * s, 0}));
            }
        }
    } else {
        int hub = m.AddFrame("Body", 0, M4::Translate({0, 8 * s, 0}));
        m.Use(hub, body);
        m.Sphere({0, 0, 0}, {9 * s, 4 * s, 7 * s}, 10, 5);
        m.Use(hub, eye);
        m.Sphere({-8 * s, 1 * s, 0}, {2 * s, 1.5 * s, 3 * s}, 6, 4);
        std::vector<int> legs;
        for (int i = 0; i < 6; ++i) {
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
            m.AddKey(hub, t, M4::Translate({0, 8 * s + 0.6 * s * std::sin(2 * ph), 0}));
            for (int i = 0; i < 6; ++i) {
                double p = ph + ((i % 2) ? kPi : 0);
                double x = (i % 3 - 1) * 6 * s, z = (i < 3 ? -1 : 1) * 5 * s;
                m.AddKey(legs[size_t(i)], t, M4::RotY(0.35 * std::sin(p)) * M4::RotZ(0.15 * std::cos(p)) * M4::Translate({x, 0, z}));
            }
        }
    }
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
            m.SetTransform(M4::Translate({0, 0, side * 9.0}));
            Fuselage(m, {{-10, 0.5, 0.5, 0}, {-6, 2, 2, 0}, {16, 1.5, 1.5, 0}});
            m.Slab({{12, -0.2}, {17, -0.2}, {17, 0.2}, {12, 0.2}}, 0, 6);
        }
        m.SetTransform(M4{});
        Wings(m, -4, 4, -2, 3, 16, 0, 0.6);
        break;
    default:  // heavy interceptor
        Fuselage(m, {{-22, 0.4, 0.4, 0}, {-12, 4, 3, 0}, {10, 5, 4, 0}, {18, 4, 3, 0}});
        Wings(m, -4, 12, 10, 16, 22, 0, 0.9);
        m.Use(0, dark);
        for (int side : {-1, 1}) m.Box({-4, -3, side * 12.0 - 1.5}, {8, 0, side * 12.0 + 1.5});
        break;
    }
    m.Use(0, dark);
    for (int side : {-1, 1}) m.Slab({{8, side * 2.0}, {15, side * 2.0}, {16, side * 3.0}, {12, side * 3.0}}, 2, 8);
    m.Use(0, glass);
    m.Sphere({-8, 2.8, 0}, {4, 1.8, 2.2}, 8, 4);
    m.Use(0, engine);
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
        M4 r = i < 2 ? M4::RotX(i * kPi) : (i < 4 ? M4::RotX(kPi / 2 + (i - 2) * kPi) : M4::RotZ(kPi / 2 + (i - 4) * kPi));
        m.SetTransform(r);
        m.Cylinder({0, 7, 0}, 1.5, 0, 6, 5);
    }
    m.SetTransform(M4{});
    m.Use(0, light);
    m.Sphere({0, 0, 0}, {8.3, 1.2, 8.3}, 12, 3);
    SaveModel(name, m);
}

// ---------------------------------------------------------------- defences and boss

void TurretBase(const std::string& name, bool wreck) {
    XModel m;
    int conc = wreck ? m.Paint(0.2, 0.19, 0.18) : m.Paint(0.5, 0.52, 0.55);
    int ring = wreck ? m.Paint(0.12, 0.1, 0.1) : m.Paint(0.3, 0.3, 0.32);
    m.Use(0, conc);
    m.Cylinder({0, 0, 0}, 16, 13, wreck ? 5 : 9, 8);
    m.Use(0, ring);
    if (!wreck) m.Cylinder({0, 9, 0}, 9, 9, 1.5, 12);
    else m.Rock({0, 5, 0}, {9, 3, 9}, 10, 91);
    SaveModel(name, m);
}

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
        m.Box({-12.3, 10, -6}, {-11.5, 12, 6});
    }
    SaveModel(name, m);
}

// The fortress boss: a wide armoured hull with launch bays, towers and a glowing
// core; each stage shows more damage (darker, lower, burning).
void Boss(const std::string& name, int stage) {
    XModel m;
    double burn = (3 - stage) / 3.0;
    int armour = m.Paint(Lerp(0.7, 0.3, burn), Lerp(0.64, 0.26, burn), Lerp(0.74, 0.26, burn), 30);
    int trim = m.Paint(Lerp(0.75, 0.35, burn), Lerp(0.25, 0.12, burn), 0.12, 30);
    int dark = m.Paint(0.15, 0.14, 0.16);
    int core = m.AddMaterial(Glow(1.0, stage > 1 ? 0.2 : 0.6, stage > 1 ? 0.6 : 0.1));
    int fire = m.AddMaterial(Glow(1.0, 0.45, 0.1));
    int lights = m.AddMaterial(Glow(0.3, 0.8, 1.0));
    m.Use(0, dark);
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
        if (t >= stage + 1) continue;
        m.Use(0, armour);
        m.Cylinder({tx[t], 30, tz[t]}, 10, 8, stage >= 2 ? 34 : 18, 8);
        m.Use(0, trim);
        m.Cylinder({tx[t], stage >= 2 ? 64.0 : 48.0, tz[t]}, 10, 3, 8, 8);
        m.Use(0, lights);
        m.Box({tx[t] - 10.5, 52, tz[t] - 2}, {tx[t] - 9, 55, tz[t] + 2});
    }
    m.Use(0, core);
    m.Sphere({-6, stage >= 2 ? 52.0 : 34.0, 0}, {13, 9, 13}, 12, 6);
    // Launch bays at the front, where the fighters leave.
    m.Use(0, dark);
    for (int side : {-1, 1}) m.Box({-78, 12, side * 24.0 - 8}, {-66, 26, side * 24.0 + 8});
    m.Use(0, lights);
    for (int side : {-1, 1}) m.Box({-79, 15, side * 24.0 - 5}, {-77.5, 23, side * 24.0 + 5});
    if (stage >= 3) {
        m.Use(0, dark);
        m.Cylinder({20, 48, -18}, 1.2, 0.6, 34, 5);  // antenna mast
        m.Use(0, lights);
        m.Sphere({20, 83, -18}, {2.5, 2.5, 2.5}, 6, 4);
    }
    if (stage < 3) {
        m.Use(0, fire);
        Rng r(unsigned(stage) * 13 + 5);
        for (int i = 0; i < (3 - stage) * 5; ++i) m.Sphere({r.Range(-50, 45), 30, r.Range(-45, 45)}, {4, 7, 4}, 6, 3);
        m.Use(0, dark);
        for (int i = 0; i < (3 - stage) * 3; ++i) m.Rock({r.Range(-60, 50), 14, r.Range(-50, 50)}, {9, 5, 7}, 10, unsigned(40 + i));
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
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 4; ++i) m.Box({-20.4, 6 + f * 10.0, -13 + i * 7.0}, {-19.8, 11 + f * 10.0, -9 + i * 7.0});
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
        int dish = m.AddFrame("Dish", 0, M4::Translate({0, 28, 0}));
        m.Use(dish, roof);
        m.Slab({{-3, -16}, {3, -16}, {5, 0}, {3, 16}, {-3, 16}, {-5, 0}}, 0, 12);
        m.Use(dish, win);
        m.Box({-6, 5, -1}, {-4, 7, 1});
        for (int k = 0; k <= kKeys; ++k) m.AddKey(dish, k * 10, M4::RotY(k * 2 * kPi / kKeys) * M4::Translate({0, 28, 0}));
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
        m.Rock({r.Range(-size, size) * 0.6, 0, r.Range(-size, size) * 0.6}, {r.Range(0.3, 0.5) * size, r.Range(0.15, 0.35) * size, r.Range(0.3, 0.5) * size}, 10, seed + unsigned(i));
    }
    SaveModel(name, m);
}

void Tree(const std::string& name, int style, unsigned seed) {
    XModel m;
    m.Use(0, m.Paint(0.35, 0.25, 0.15));
    m.Cylinder({0, 0, 0}, 2.2, 1.5, 14, 6);
    m.Use(0, style ? m.Paint(0.2, 0.45, 0.3) : m.Paint(0.25, 0.5, 0.18));
    if (style == 0) {
        m.Rock({0, 22, 0}, {11, 12, 11}, 12, seed);
    } else {
        for (int i = 0; i < 3; ++i) m.Cylinder({0, 10.0 + i * 8, 0}, 11.0 - i * 3, 0, 12, 7);
    }
    SaveModel(name, m);
}

void RockModel(const std::string& name, V3 size, unsigned seed, V3 tint) {
    XModel m;
    m.Use(0, m.Paint(tint.x, tint.y, tint.z));
    m.Rock({0, size.y * 0.4, 0}, size, 14, seed);
    SaveModel(name, m);
}

void Crystal(const std::string& name) {
    XModel m;
    m.Use(0, m.AddMaterial(Glow(0.4, 0.9, 1.0)));
    Rng r(4242);
    for (int i = 0; i < 5; ++i) {
        m.SetTransform(M4::RotX(r.Range(-0.4, 0.4)) * M4::RotZ(r.Range(-0.4, 0.4)) * M4::Translate({r.Range(-6, 6), 0, r.Range(-6, 6)}));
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
        double a = i * kPi / 2 + kPi / 4;
        m.Box({std::cos(a) * 24 - 2.5, 0, std::sin(a) * 24 - 2.5}, {std::cos(a) * 24 + 2.5, 26, std::sin(a) * 24 + 2.5});
    }
    int ring = m.AddFrame("Ring", 0, M4::Translate({0, 16, 0}));
    m.Use(ring, glow);
    for (int i = 0; i < 12; ++i) {
        double a0 = i * kPi / 6, a1 = (i + 1) * kPi / 6;
        m.Slab({{std::cos(a0) * 20, std::sin(a0) * 20}, {std::cos(a1) * 20, std::sin(a1) * 20}, {std::cos(a1) * 17, std::sin(a1) * 17}, {std::cos(a0) * 17, std::sin(a0) * 17}}, -1, 1);
    }
    for (int k = 0; k <= kKeys; ++k)
        m.AddKey(ring, k * 10, M4::RotY(k * 2 * kPi / kKeys) * M4::Translate({0, 16 + 4 * std::sin(k * 2 * kPi / kKeys), 0}));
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
    m.Cylinder({0, 4.2, 0}, 7.4, 7.4, 1.4, 16);
    m.Use(0, white);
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
        m.Cylinder({0, -s * 0.5, 0}, s * 0.25, s * 0.2, s, 6);
        break;
    }
    m.SetTransform(M4{});
    SaveModel("jib0" + std::to_string(i) + ".x", m);
}

void SkullHead(int i) {
    XModel m;
    m.Use(0, m.AddMaterial(Textured("tex_bone.png", 0.9, 0.88, 0.8)));
    double s = 4.0 + i;
    m.Sphere({0, s * 0.2, 0}, {s, s * 0.9, s * 0.85}, 8, 5);
    m.Box({-s * 0.9, -s * 0.8, -s * 0.5}, {s * 0.2, -s * 0.1, s * 0.5});
    m.Use(0, m.AddMaterial(Textured("tex_socket.png", 0.3, 0.05, 0.05)));
    for (int side : {-1, 1}) m.Sphere({-s * 0.75, s * 0.25, side * s * 0.35}, {s * 0.25, s * 0.25, s * 0.22}, 6, 4);
    SaveModel("bonus_skeleton_head" + std::to_string(i) + ".x", m);
}

// Small textures for the models drawn without lighting (bullets, debris).
void ModelTextures() {
    auto solid = [&](const char* file, Color c) {
        Canvas t(16, 16, c);
        if (!SaveImage(g_data, std::string("Models/") + file, t)) g_ok = false;
    };
    solid("tex_shot_gun.png", Rgb(1.0, 0.78, 0.2));
    solid("tex_shot_plasma.png", Rgb(0.7, 0.92, 1.0));
    solid("tex_shot_enemy.png", Rgb(1.0, 0.22, 0.12));
    solid("tex_shot_enemy_plasma.png", Rgb(0.45, 1.0, 0.3));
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
    if (!DataDirArgument(argc, argv, &g_data)) return 2;
    ModelTextures();

    Hero("hero_01.x", 0, false);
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
    Boss("boss_01_d3.x", 3);
    Boss("boss_01_d2.x", 2);
    Boss("boss_01_d1.x", 1);
    Wreck("boss_01_wreck.x", 60, 61);

    Building("building_01.x", 0, 1);
    Building("building_02.x", 1, 2);
    Building("building_03.x", 2, 3);
    Building("silo_01.x", 3, 4);
    Building("hangar_01.x", 4, 5);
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

    for (const BonusLook& look : BonusLooks()) BonusModel(look);

    for (int i = 1; i <= 9; ++i) Jib(i);
    for (int i = 1; i <= 3; ++i) SkullHead(i);
    return g_ok ? 0 : 1;
}
