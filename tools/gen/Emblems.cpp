/*
 * Builds each bonus emblem from small convex polygons, pairs it with a model name and a shell
 * colour, and paints the pair as a round badge. EmblemPieces works in emblem units with v up;
 * PaintBonusBadge takes one look, scales those pieces to pixels, flips v and hands them to the
 * canvas one by one. The table of looks is built on first use and stays unchanged, so a pointer
 * from FindBonusLook remains valid while the program runs.
 */
#include "tools/gen/Emblems.h"

#include <cmath>

namespace gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

EmblemPiece Box(double u0, double v0, double u1, double v1) {
  return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

// Corners run counterclockwise from the angle phase, so a phase of kPi / 2 puts the first one
// straight up. n must be at least 3 to enclose an area.
EmblemPiece Regular(double cu, double cv, double r, int n, double phase) {
  EmblemPiece p;
  for (int i = 0; i < n; ++i) {
    double a = phase + i * 2 * kPi / n;
    p.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
  }
  return p;
}

// Ring of n segments between radii r0 and r1; a dashed ring leaves every second one out.
void Ring(std::vector<EmblemPiece>& out, double r0, double r1, int n, bool dashed, double phase = 0) {
  for (int i = 0; i < n; ++i) {
    // A dashed ring needs an even n: with an odd one, segments n - 1 and 0 would both stay and
    // touch.
    if (dashed && i % 2) continue;
    double a0 = phase + i * 2 * kPi / n, a1 = phase + (i + 1) * 2 * kPi / n;
    out.push_back({{r0 * std::cos(a0), r0 * std::sin(a0)},
                   {r1 * std::cos(a0), r1 * std::sin(a0)},
                   {r1 * std::cos(a1), r1 * std::sin(a1)},
                   {r0 * std::cos(a1), r0 * std::sin(a1)}});
  }
}

// A bar of half width t from (u0, v0) to (u1, v1).
EmblemPiece Bar(double u0, double v0, double u1, double v1, double t) {
  double du = u1 - u0, dv = v1 - v0, l = std::hypot(du, dv);
  // (nu, nv) is the bar's direction turned a quarter to the left and cut to length t. The end
  // points must differ, or l is 0. The bomb's fuse has du 0.6, dv 0.4 and l about 0.721, which
  // gives an offset of about (-0.055, 0.083).
  double nu = -dv / l * t, nv = du / l * t;
  return {{u0 + nu, v0 + nv}, {u1 + nu, v1 + nv}, {u1 - nu, v1 - nv}, {u0 - nu, v0 - nv}};
}

}  // namespace

std::vector<EmblemPiece> EmblemPieces(Emblem e) {
  std::vector<EmblemPiece> p;
  switch (e) {
    case Emblem::Cross:
      p.push_back(Box(-0.3, -0.9, 0.3, 0.9));
      p.push_back(Box(-0.9, -0.3, 0.9, 0.3));
      break;
    case Emblem::Craft:  // the hero craft, nose ahead
      p.push_back({{0, 1.0}, {0.22, 0.3}, {-0.22, 0.3}});
      p.push_back(Box(-0.22, -0.75, 0.22, 0.3));
      p.push_back({{-0.22, 0.15}, {0.22, 0.15}, {0.95, -0.35}, {0.95, -0.6}, {-0.95, -0.6}, {-0.95, -0.35}});
      p.push_back({{-0.5, -0.95}, {0.5, -0.95}, {0.22, -0.65}, {-0.22, -0.65}});
      break;
    case Emblem::Bullets:  // three rounds side by side
      for (double u : {-0.56, 0.0, 0.56})
        p.push_back({{u - 0.19, -0.85}, {u + 0.19, -0.85}, {u + 0.19, 0.4}, {u, 0.85}, {u - 0.19, 0.4}});
      break;
    case Emblem::Rocket:
      p.push_back(Box(-0.22, -0.55, 0.22, 0.45));
      p.push_back({{-0.42, 0.4}, {0.42, 0.4}, {0, 1.0}});
      p.push_back({{-0.22, -0.05}, {-0.22, -0.6}, {-0.7, -0.95}, {-0.7, -0.45}});
      p.push_back({{0.22, -0.05}, {0.7, -0.45}, {0.7, -0.95}, {0.22, -0.6}});
      break;
    case Emblem::Orb:  // a ring round a core
      Ring(p, 0.62, 0.95, 16, false);
      p.push_back(Regular(0, 0, 0.36, 10, 0));
      break;
    case Emblem::Bomb:
      p.push_back(Regular(-0.1, -0.2, 0.68, 12, 0));
      p.push_back(Box(-0.3, 0.38, 0.1, 0.62));
      p.push_back(Bar(-0.05, 0.55, 0.55, 0.95, 0.1));
      break;
    case Emblem::Shield:
      p.push_back({{-0.8, 0.85}, {0.8, 0.85}, {0.78, -0.05}, {0, -0.95}, {-0.78, -0.05}});
      break;
    case Emblem::Star:
      // The pentagon's corners lie in the notches between the star's points. Its radius 0.42 is a
      // little more than the 0.40 at which the points have their bases, so the pieces overlap and
      // no seam shows.
      p.push_back(Regular(0, 0, 0.42, 5, kPi / 2 + kPi / 5));
      for (int i = 0; i < 5; ++i) {
        double a = kPi / 2 + i * 2 * kPi / 5;
        double b0 = a - kPi / 5, b1 = a + kPi / 5;
        p.push_back({{std::cos(a) * 1.0, std::sin(a) * 1.0},
                     {std::cos(b0) * 0.40, std::sin(b0) * 0.40},
                     {std::cos(b1) * 0.40, std::sin(b1) * 0.40}});
      }
      break;
    case Emblem::DashedRing:  // something that fades from sight
      // Twelve segments of 30 degrees, six of them kept; the first runs from 15 to 45 degrees.
      Ring(p, 0.55, 0.92, 12, true, kPi / 12);
      p.push_back(Regular(0, 0, 0.22, 8, 0));
      break;
    case Emblem::Chevrons:  // two arrows ahead
      // A chevron is concave, so it is split at u = 0 into two mirrored convex halves. With these
      // offsets the lower one spans v from -1.0 to 0.2 and the upper one from -0.2 to 1.0.
      for (double a : {-0.45, 0.35}) {
        p.push_back({{-0.85, a - 0.55}, {0, a + 0.3}, {0, a + 0.65}, {-0.85, a - 0.2}});
        p.push_back({{0, a + 0.3}, {0.85, a - 0.55}, {0.85, a - 0.2}, {0, a + 0.65}});
      }
      break;
    case Emblem::Snowflake:
      for (int i = 0; i < 3; ++i) {
        // Each bar runs through the centre and makes two opposite arms, so three bars 60 degrees
        // apart give six.
        double a = kPi / 2 + i * kPi / 3;
        p.push_back(
            Bar(-std::cos(a) * 0.95, -std::sin(a) * 0.95, std::cos(a) * 0.95, std::sin(a) * 0.95, 0.13));
      }
      break;
    case Emblem::Hexagon:
      Ring(p, 0.5, 0.92, 6, false, kPi / 6);
      break;
  }
  return p;
}

const std::vector<BonusLook>& BonusLooks() {
  static const std::vector<BonusLook> looks = {
      {"bonus_gun.x", Emblem::Bullets, Hex(0xE69F00)},              // orange
      {"bonus_plasma.x", Emblem::Orb, Hex(0x56B4E9)},               // sky blue
      {"bonus_rocket.x", Emblem::Rocket, Hex(0xCC79A7)},            // reddish purple
      {"bonus_bomb.x", Emblem::Bomb, Hex(0x3A3A40)},                // black
      {"bonus_health.x", Emblem::Cross, Hex(0xD55E00)},             // vermillion
      {"bonus_armor.x", Emblem::Shield, Hex(0x0072B2)},             // blue
      {"bonus_life.x", Emblem::Craft, Hex(0x009E73)},               // bluish green
      {"bonus_score.x", Emblem::Star, Hex(0xF0E442)},               // yellow
      {"bonus_speed.x", Emblem::Chevrons, Hex(0xE8E8E8)},           // white
      {"bonus_invisibility.x", Emblem::DashedRing, Hex(0x8C8C94)},  // grey
      {"bonus_freeze.x", Emblem::Snowflake, Hex(0xA8D8F0)},         // pale blue: a sealed capsule
      {"bonus_shield.x", Emblem::Hexagon, Hex(0xEE44FF)},           // magenta: a sealed capsule
  };
  return looks;
}

const BonusLook* FindBonusLook(const std::string& model) {
  for (const BonusLook& l : BonusLooks())
    if (model == l.model) return &l;
  return nullptr;
}

void PaintBonusBadge(Canvas& c, const BonusLook& look, double cx, double cy, double r) {
  c.Glow(cx, cy, r * 1.5, look.shell, 2.0);
  c.Disc(cx, cy, r, look.shell);
  c.Disc(cx, cy, r * 0.78, Rgb(0.05, 0.05, 0.07));
  // One emblem unit in pixels. For r = 50 the dark disc reaches 39 pixels, leaving a coloured ring
  // of 11, and the emblem point (0, 1) lands 31 pixels above the centre.
  const double s = r * 0.62;
  for (const EmblemPiece& piece : EmblemPieces(look.emblem)) {
    std::vector<double> xy;
    for (auto& q : piece) {
      xy.push_back(cx + q.first * s);
      xy.push_back(cy - q.second * s);
    }
    // Each piece is filled on its own because the fill is even-odd: joined in one outline,
    // overlapping pieces would cut holes in each other. Opaque white makes painting an overlap
    // twice harmless.
    c.Polygon(xy, Rgb(1, 1, 1));
  }
}

}  // namespace gen
