// Generates the terrain height maps of the missions: 8-bit bitmaps 40 columns
// wide (1000 world units across) and 250 to 512 rows long. Each map has raised
// walls at both edges, rolling ground in the middle where the game is played,
// and flat corridors where the mission file lays its roads.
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
};

// The road polylines here are the ones the mission file lays on the ground.
const std::vector<MapSpec>& Maps() {
  static const std::vector<MapSpec> maps = {
      {"map01.bmp",
       250,
       1001,
       40,
       22,
       110,
       0.0,
       {{500, 250, 500, 2000}, {500, 2000, 400, 3000}, {400, 3000, 400, 4100}},
       false},
      {"map02.bmp", 270, 1002, 38, 24, 115, 0.1, {{300, 250, 300, 4400}}, true},
      {"map03.bmp",
       290,
       1003,
       50,
       20,
       100,
       0.2,
       {{650, 250, 650, 1800}, {650, 1800, 500, 2600}, {500, 2600, 500, 4800}},
       false},
      {"map04.bmp", 310, 1004, 45, 30, 130, 0.5, {{500, 250, 500, 5100}}, false},
      {"map05.bmp",
       330,
       1005,
       55,
       34,
       120,
       0.6,
       {{400, 250, 400, 2500}, {400, 2500, 600, 3500}, {600, 3500, 600, 5450}},
       false},
      {"map06.bmp", 350, 1006, 30, 18, 100, 0.1, {{500, 250, 500, 5800}}, true},
      {"map07.bmp",
       370,
       1007,
       60,
       26,
       125,
       0.3,
       {{350, 250, 350, 3000}, {350, 3000, 650, 4200}, {650, 4200, 650, 6100}},
       false},
      {"map08.bmp", 400, 1008, 62, 36, 140, 0.7, {{500, 250, 500, 6600}}, false},
      {"map09.bmp", 430, 1009, 42, 30, 135, 0.8, {{450, 250, 450, 3500}, {450, 3500, 550, 7100}}, true},
      {"map10.bmp", 460, 1010, 52, 34, 140, 0.7, {{600, 250, 600, 7600}}, false},
      {"map11.bmp",
       490,
       1011,
       40,
       26,
       120,
       0.4,
       {{350, 250, 350, 4000}, {350, 4000, 650, 5200}, {650, 5200, 650, 8100}},
       true},
      {"map12.bmp", 512, 1012, 50, 32, 150, 0.9, {{500, 250, 500, 8450}}, false},
  };
  return maps;
}

double DistanceToSegment(double x, double z, const Road& r) {
  double dx = r.x1 - r.x0, dz = r.z1 - r.z0, len2 = dx * dx + dz * dz;
  double t = len2 > 0 ? std::clamp(((x - r.x0) * dx + (z - r.z0) * dz) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(x - (r.x0 + t * dx), z - (r.z0 + t * dz));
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
      // Walls climb over the outer seventh of the map on each side.
      double edge = std::max(SmoothStep(0.16, 0.0, u), SmoothStep(0.84, 1.0, u));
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
