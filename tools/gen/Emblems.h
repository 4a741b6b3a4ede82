// The bonus emblems and colours, shared by the capsule models and the pictures
// that explain them (instructions), so that what a player reads on the screen
// is exactly what flies over the ground. Each kind has its own shape, and the
// colours come from a palette that stays apart under the common colour-vision
// deficiencies (Okabe and Ito's eight colours, plus grey and white); shape and
// colour each tell the kinds apart on their own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/gen/Canvas.h"

namespace gen {

enum class Emblem {
  Cross,
  Craft,
  Bullets,
  Rocket,
  Orb,
  Bomb,
  Shield,
  Star,
  DashedRing,
  Chevrons,
  Snowflake,
  Hexagon
};

// A convex polygon in emblem units: u to the right, v up (ahead in the game), within [-1, 1].
using EmblemPiece = std::vector<std::pair<double, double>>;

// The convex pieces whose union is the emblem.
std::vector<EmblemPiece> EmblemPieces(Emblem e);

struct BonusLook {
  const char* model;  // file in Models/
  Emblem emblem;
  Color shell;  // capsule colour
};

// Every bonus capsule of the game, in the order the instructions list them.
const std::vector<BonusLook>& BonusLooks();
// The look of one model file; nullptr when there is none.
const BonusLook* FindBonusLook(const std::string& model);

// Paints the capsule as seen from above: a ring of its colour, a dark disc and
// the white emblem, centred at (cx, cy) with radius r (pixels).
void PaintBonusBadge(Canvas& c, const BonusLook& look, double cx, double cy, double r);

}  // namespace gen
