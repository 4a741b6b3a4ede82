// Generates the terrain height maps of the missions: 8-bit bitmaps 40 columns
// wide (1000 world units across) and 220 to 512 rows long. Each map has raised
// walls at both edges, ground in the middle where the game is played (rolling,
// dunes, a canyon, mesas or craters), and flat corridors where the mission file
// lays its roads. A map ends shortly after its mission's last encounter, or far
// enough behind its teleporter that the screen never looks past its last row.
//
// usage: kelvaran-gen-maps <data directory>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gen/GenUtil.h"
#include "tools/gen/ImageFiles.h"

using namespace gen;

namespace {

constexpr int kColumns = 40;
constexpr double kColumnStep = 25.0;        // world units between columns
constexpr double kRowStep = 1000.0 / 60.0;  // world units between rows

struct Road {
  double x0, z0, x1, z1;  // world units
};

enum Style { kRolling, kDunes, kCanyon, kMesas, kCraters };

struct MapSpec {
  const char* file;
  int rows;
  uint64_t seed;
  double base;    // mean height byte of the play area
  double hills;   // height byte amplitude of the rolling ground
  double walls;   // extra height byte at the edges
  double ridges;  // sharpness 0 (soft) .. 1 (craggy)
  std::vector<Road> roads;
  bool river;  // a sunken channel winding along the map
  int style = kRolling;
};

// The road polylines here are the ones the mission file lays on the ground.
const std::vector<MapSpec>& Maps() {
  static const std::vector<MapSpec> maps = {
      {"map01.bmp",
       228,
       1001,
       40,
       22,
       110,
       0.0,
       {{500, 250, 500, 2000}, {500, 2000, 400, 3000}, {400, 3000, 400, 4100}},
       false},
      {"map02.bmp", 278, 1002, 38, 24, 115, 0.1, {{300, 250, 300, 4400}}, true},
      {"map03.bmp",
       286,
       1003,
       50,
       20,
       100,
       0.2,
       {{650, 250, 650, 1800}, {650, 1800, 500, 2600}, {500, 2600, 500, 4800}},
       false},
      {"map04.bmp", 295, 1004, 45, 30, 130, 0.5, {{500, 250, 500, 5100}}, false},
      {"map05.bmp",
       320,
       1005,
       55,
       34,
       120,
       0.6,
       {{400, 250, 400, 2500}, {400, 2500, 600, 3500}, {600, 3500, 600, 5450}},
       false},
      {"map06.bmp", 358, 1006, 30, 18, 100, 0.1, {{500, 250, 500, 5800}}, true},
      {"map07.bmp",
       358,
       1007,
       60,
       26,
       125,
       0.3,
       {{350, 250, 350, 3000}, {350, 3000, 650, 4200}, {650, 4200, 650, 6100}},
       false},
      {"map08.bmp", 409, 1008, 62, 36, 140, 0.7, {{500, 250, 500, 6600}}, false},
      {"map09.bmp", 409, 1009, 42, 30, 135, 0.8, {{450, 250, 450, 3500}, {450, 3500, 550, 7100}}, true},
      {"map10.bmp", 469, 1010, 52, 34, 140, 0.7, {{600, 250, 600, 7600}}, false},
      {"map11.bmp",
       488,
       1011,
       40,
       26,
       120,
       0.4,
       {{350, 250, 350, 4000}, {350, 4000, 650, 5200}, {650, 5200, 650, 8100}},
       true},
      {"map12.bmp", 501, 1012, 50, 32, 150, 0.9, {{500, 250, 500, 8450}}, false},
      {"map13.bmp",
       427,
       1013,
       48,
       30,
       125,
       0.3,
       {{500, 250, 500, 2600}, {500, 2600, 380, 3800}, {380, 3800, 380, 7200}},
       false,
       kRolling},
      {"map14.bmp",
       464,
       1014,
       40,
       12,
       110,
       0.1,
       {{620, 250, 620, 4000}, {620, 4000, 460, 7400}},
       false,
       kCraters},
      {"map15.bmp", 482, 1015, 50, 30, 150, 0.8, {{500, 250, 500, 7700}}, false, kRolling},
      {"map16.bmp", 337, 1016, 44, 16, 110, 0.1, {{450, 250, 450, 5700}}, false, kDunes},
      {"map17.bmp", 380, 1017, 46, 18, 120, 0.2, {{500, 250, 500, 6100}}, false, kDunes},
      {"map18.bmp",
       361,
       1018,
       40,
       22,
       150,
       0.6,
       {{520, 250, 520, 3000}, {520, 3000, 440, 6100}},
       false,
       kCanyon},
      {"map19.bmp", 404, 1019, 44, 26, 140, 0.4, {{500, 250, 500, 6500}}, false, kMesas},
      {"map20.bmp",
       416,
       1020,
       42,
       20,
       115,
       0.2,
       {{400, 250, 400, 3400}, {400, 3400, 600, 4600}, {600, 4600, 600, 6700}},
       true,
       kRolling},
      {"map21.bmp", 391, 1021, 42, 24, 120, 0.3, {{550, 250, 550, 6600}}, false, kRolling},
      {"map22.bmp", 428, 1022, 56, 20, 130, 0.3, {}, false, kCraters},
      {"map23.bmp",
       409,
       1023,
       60,
       26,
       135,
       0.5,
       {{420, 250, 420, 3600}, {420, 3600, 580, 4800}, {580, 4800, 580, 6900}},
       false,
       kRolling},
      {"map24.bmp", 446, 1024, 50, 28, 130, 0.4, {{500, 250, 500, 7200}}, false, kMesas},
      {"map25.bmp", 427, 1025, 38, 24, 160, 0.7, {}, true, kCanyon},
      {"map26.bmp", 464, 1026, 40, 10, 120, 0.1, {}, false, kCraters},
      {"map27.bmp", 439, 1027, 40, 18, 120, 0.2, {{380, 250, 380, 7400}}, true, kRolling},
      {"map28.bmp", 470, 1028, 46, 18, 120, 0.2, {{560, 250, 560, 7600}}, false, kDunes},
      {"map29.bmp", 451, 1029, 44, 24, 125, 0.3, {{500, 250, 500, 7600}}, false, kRolling},
      {"map30.bmp", 476, 1030, 44, 22, 150, 0.5, {{500, 250, 500, 7700}}, false, kCanyon},
      {"map31.bmp", 361, 1031, 46, 22, 120, 0.3, {{450, 250, 450, 6100}}, false, kRolling},
      {"map32.bmp", 404, 1032, 48, 28, 140, 0.6, {{500, 250, 500, 6500}}, false, kMesas},
      {"map33.bmp", 385, 1033, 36, 20, 120, 0.2, {}, true, kRolling},
      {"map34.bmp", 422, 1034, 46, 14, 120, 0.2, {{500, 250, 500, 6800}}, false, kCraters},
      {"map35.bmp", 403, 1035, 50, 30, 140, 0.7, {{560, 250, 560, 6800}}, false, kRolling},
      {"map36.bmp", 440, 1036, 32, 16, 110, 0.1, {}, true, kRolling},
      {"map37.bmp", 415, 1037, 48, 26, 150, 0.7, {{500, 250, 500, 7000}}, false, kCraters},
      {"map38.bmp", 452, 1038, 48, 24, 130, 0.5, {}, false, kMesas},
      {"map39.bmp", 464, 1039, 44, 26, 125, 0.4, {{420, 250, 420, 7500}}, false, kDunes},
      {"map40.bmp", 439, 1040, 40, 24, 165, 0.6, {{500, 250, 500, 7400}}, false, kCanyon},
      {"map41.bmp", 476, 1041, 36, 20, 120, 0.3, {}, true, kRolling},
      {"map42.bmp", 451, 1042, 50, 26, 135, 0.6, {{500, 250, 500, 7600}}, false, kCraters},
      {"map43.bmp",
       482,
       1043,
       46,
       28,
       150,
       0.8,
       {{400, 250, 400, 3800}, {400, 3800, 600, 5000}, {600, 5000, 600, 7800}},
       false,
       kMesas},
      {"map44.bmp", 463, 1044, 44, 26, 140, 0.5, {{500, 250, 500, 7800}}, false, kRolling},
      {"map45.bmp", 482, 1045, 48, 24, 150, 0.6, {{500, 250, 500, 7900}}, false, kMesas},
  };
  return maps;
}

double DistanceToSegment(double x, double z, const Road& r) {
  double dx = r.x1 - r.x0, dz = r.z1 - r.z0, len2 = dx * dx + dz * dz;
  double t = len2 > 0 ? std::clamp(((x - r.x0) * dx + (z - r.z0) * dz) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(x - (r.x0 + t * dx), z - (r.z0 + t * dz));
}

// Bowls with a raised rim, one about every 260 units along the map.
double CraterDepth(const MapSpec& m, double x, double z) {
  double h = 0;
  const int count = int(m.rows * kRowStep / 260.0) + 1;
  for (int k = 0; k < count; ++k) {
    Rng r(m.seed * 131 + uint64_t(k));
    double cx = r.Range(250, 750), cz = k * 260.0 + r.Range(0, 200), radius = r.Range(60, 130);
    double d = std::hypot(x - cx, z - cz) / radius;
    if (d > 1.6) continue;
    h += m.hills * (-1.4 * SmoothStep(1.0, 0.0, d) + 0.6 * std::exp(-std::pow((d - 1.0) / 0.25, 2)));
  }
  return h;
}

std::vector<uint8_t> BuildMap(const MapSpec& m) {
  std::vector<uint8_t> rows(size_t(m.rows) * kColumns);
  for (int i = 0; i < m.rows; ++i)
    for (int j = 0; j < kColumns; ++j) {
      double x = j * kColumnStep, z = i * kRowStep;
      double u = j / double(kColumns - 1);
      double rolling = Fbm(x / 260.0, z / 260.0, 0, 0, 4, 0.5, m.seed);
      double crag = 1.0 - std::abs(Fbm(x / 180.0, z / 180.0, 0, 0, 4, 0.55, m.seed + 17) * 2 - 1);
      double ground = m.base + m.hills * ((rolling - 0.5) * 2 * (1 - m.ridges) + (crag - 0.5) * 2 * m.ridges);
      double wallWidth = 0.16;
      switch (m.style) {
        case kDunes: {
          // Sharp crests across the scroll direction, bent by noise.
          double wave = std::sin(z / 170.0 + 3.0 * Fbm(x / 400.0, z / 400.0, 0, 0, 2, 0.5, m.seed + 41));
          ground += m.hills * 1.3 * (std::pow((wave + 1) * 0.5, 3) - 0.25);
          break;
        }
        case kCanyon:
          // Steep walls over a wider band and a calmer floor.
          ground = m.base + (ground - m.base) * 0.6;
          wallWidth = 0.26;
          break;
        case kMesas: {
          // Flat-topped plateaus rising out of the ground.
          double mask = Fbm(x / 300.0, z / 300.0, 0, 0, 3, 0.5, m.seed + 53);
          ground += m.hills * 1.6 * SmoothStep(0.56, 0.62, mask);
          break;
        }
        case kCraters:
          ground += CraterDepth(m, x, z);
          break;
        default:
          break;
      }
      // Walls climb over the outer seventh of the map on each side.
      double edge = std::max(SmoothStep(wallWidth, 0.0, u), SmoothStep(1.0 - wallWidth, 1.0, u));
      double wallNoise = 0.7 + 0.6 * Fbm(x / 120.0, z / 140.0, 0, 0, 3, 0.5, m.seed + 29);
      double h = ground + m.walls * edge * wallNoise;
      if (m.river) {
        double rx = 500 + 260 * std::sin(z / 900.0 + m.seed % 7) * std::cos(z / 2300.0);
        double d = std::abs(x - rx);
        h -= 28 * SmoothStep(70, 10, d);
      }
      // Roads: flatten a corridor to the height of its centre line.
      for (const Road& r : m.roads) {
        double d = DistanceToSegment(x, z, r);
        double k = SmoothStep(90, 30, d);
        h = Lerp(h, m.base * 0.9, k);
      }
      // The first rows, under the start of the mission, are calm.
      h = Lerp(m.base, h, SmoothStep(0, 12, i));
      rows[size_t(i) * kColumns + j] = uint8_t(std::clamp(std::lround(h), 4L, 230L));
    }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (!DataDirArgument(argc, argv, nullptr)) return 2;
  bool ok = true;
  for (const MapSpec& m : Maps()) {
    std::vector<uint8_t> rows = BuildMap(m);
    ok = WriteFileIfChanged(OutPath(argv[1], std::string("Levels/") + m.file),
                            EncodeBmp8(kColumns, m.rows, rows)) &&
         ok;
  }
  return ok ? 0 : 1;
}
