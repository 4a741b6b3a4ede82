// One game update of a full table: the active list at its 1,024 entries, made of
// the enemy classes (and the scenery their shots meet) of the shipped mission 8
// placed across its scene window, their own bullets and the hero's, and the
// effect scene at its 200 running effects. The game runs as in play on the
// headless device (meshes loaded, the scene scrolling), the hero firing and
// taking no damage. Every round starts the mission afresh, plays 1 s to fill
// the table, then times 50 frames: 10 rounds give the median of 500 frames, in
// CPU time of the one thread the game runs on.
//
// The reference, timed in the same frames, is a plain loop over the same
// entries that moves each one and builds its world matrix: the least an update
// of that table does. Figures: update_ms, reference_ms and their ratio, with
// the table's size (entries, bullets, effects) over the timed frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "effects/CEffectScene.h"
#include "landscape/CLandscape.h"
#include "objects/CVOClasses.h"

namespace {

using namespace gamebench;

constexpr int kSourceMission = 8;
constexpr int kRounds = 10;
constexpr int kWarmFrames = 60;
constexpr int kTimedFrames = 50;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPlacedEntries = 820;  // level objects placed (chains included); bullets take the rest
constexpr int kColumns = 16;

struct PlacedClass {
  std::string name;
  float heading = 0.0f;
  int entries = 1;  // the object and its chain
};

// The section of mission n of the shipped file, split at its Hero line: the header up to that
// line (inclusive) and the closing line.
bool MissionHeader(const std::string& file, int mission, std::string* header) {
  char title[32];
  std::snprintf(title, sizeof title, "LEVEL (%d)", mission);
  size_t at = file.find(title);
  if (at == std::string::npos) return false;
  at = file.find('\n', at);
  std::string out = "LEVEL (1)\n";
  while (at != std::string::npos && at + 1 < file.size()) {
    const size_t end = file.find('\n', at + 1);
    const std::string line = file.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    out += line + "\n";
    if (line.rfind("Hero", 0) == 0) {
      *header = out;
      return true;
    }
    at = end;
  }
  return false;
}

// Enemy and scenery classes the mission places, each with the heading it was first placed with.
void ClassesOfMission(const BenchGame& game, std::vector<PlacedClass>* enemies,
                      std::vector<PlacedClass>* statics) {
  for (int slot = 1; slot < game.levelObjectCount; ++slot) {
    const CVisualObject* o = game.LevelObject(slot);
    if (o == nullptr || o->IsChild() || o->isLaidOn || o->TypeCode != 0 || o->MeshFilename[0] == '\0')
      continue;
    if (!o->isEnemy && !o->isStatic) continue;
    const char* name = gp_VOClasses->NameOf(o->ClassID);
    if (name == nullptr) continue;
    std::vector<PlacedClass>* list = o->isEnemy ? enemies : statics;
    bool known = false;
    for (const PlacedClass& c : *list) known = known || c.name == name;
    if (known) continue;
    PlacedClass c{name, o->Rotation.y, 1};
    for (const CVisualObject* child = o->pChild; child != nullptr; child = child->pChild) ++c.entries;
    list->push_back(c);
  }
}

// The bench mission: the source mission's header and hero, then rows of three enemies to one piece of
// scenery across the map, from just ahead of the hero to the front of the scene window.
std::string BenchMission(const std::string& header, const std::vector<PlacedClass>& enemies,
                         const std::vector<PlacedClass>& statics, float nearLevelZ, float farLevelZ) {
  std::string text = header;
  std::vector<const PlacedClass*> order;
  int entries = 1;  // the hero
  for (size_t k = 0; entries < kPlacedEntries; ++k) {
    const PlacedClass* c = (k % 4 == 3 && !statics.empty()) ? &statics[(k / 4) % statics.size()]
                                                            : &enemies[(k - k / 4) % enemies.size()];
    if (entries + c->entries > kPlacedEntries) break;
    order.push_back(c);
    entries += c->entries;
  }
  const int rows = int((order.size() + kColumns - 1) / kColumns);
  char line[256];
  for (size_t k = 0; k < order.size(); ++k) {
    const int row = int(k) / kColumns, column = int(k) % kColumns;
    // Odd rows shift half a column, so no two objects stand in one line along z.
    const float x = -90.0f + (float(column) + 0.5f * float(row % 2)) * (180.0f / float(kColumns));
    const float z = nearLevelZ + (farLevelZ - nearLevelZ) * float(row) / float(std::max(rows - 1, 1));
    std::snprintf(line, sizeof line, "%s (%.1f, 0, %.2f) %.7f\n", order[k]->name.c_str(), double(x),
                  double(z), double(order[k]->heading));
    text += line;
  }
  return text + "}\n";
}

// What a plain pass over the table costs: each entry moved and its world matrix built.
float ReferencePass(const BenchGame& game, std::vector<Mat4>* matrices) {
  float sum = 0.0f;
  for (int i = 0; i < game.activeCount; ++i) {
    const CVisualObject* o = game.activeObjects[size_t(i)];
    Vec3 p = o->Position;
    p.x -= std::cos(o->Rotation.y) * o->MovementSpeed * kFrame;
    p.z += std::sin(o->Rotation.y) * o->MovementSpeed * kFrame;
    Mat4 rotation, translation;
    MatRotationYawPitchRoll(&rotation, o->Rotation.y, o->Rotation.x, o->Rotation.z);
    MatTranslation(&translation, p.x, p.y, p.z);
    MatMultiply(&(*matrices)[size_t(i)], &rotation, &translation);
    sum += (*matrices)[size_t(i)].m[3][0];
  }
  return sum;
}

void FullTableUpdate(benchmark::State& state) {
  ScratchData scratch;
  HeadlessDevice screen;
  if (!scratch.ok() || screen.device() == nullptr) {
    state.SkipWithError("no scratch data directory or no render device");
    return;
  }
  std::vector<PlacedClass> enemies, statics;
  std::string header;
  float nearLevelZ = 0.0f, farLevelZ = 0.0f;
  {
    BenchGame probe;
    probe.SetMission(kSourceMission);
    if (probe.startLevel() == 0 ||
        !MissionHeader(ReadWhole("Levels/missions.txt"), kSourceMission, &header)) {
      state.SkipWithError("mission 8 does not start");
      return;
    }
    ClassesOfMission(probe, &enemies, &statics);
    const float heroZ = probe.LevelObject(0)->Position.z;
    nearLevelZ = (heroZ + 60.0f - kLevelOrigin) / kLevelScale;
    farLevelZ = (g_FarZ - 60.0f - kLevelOrigin) / kLevelScale;
  }
  if (enemies.empty()) {
    state.SkipWithError("mission 8 places no enemies");
    return;
  }
  scratch.SetMissions(BenchMission(header, enemies, statics, nearLevelZ, farLevelZ));

  BenchGame game;
  game.SetDevice(screen.device());
  std::vector<double> update, reference;
  std::vector<Mat4> matrices(kMaxLevelObjects);
  double entries = 0, bullets = 0, effects = 0, fullest = 0, emptiest = kMaxLevelObjects;
  float sink = 0.0f;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      game.SetMission(1);
      if (game.startLevel() == 0) {
        state.SkipWithError("the bench mission does not start");
        return;
      }
      game.record.damageFactor = 0.0f;  // the hero lives through the round
      GameSeconds t = GameClockNow();
      for (int frame = 0; frame < kWarmFrames + kTimedFrames; ++frame) {
        const bool timed = frame >= kWarmFrames;
        const double start = ThreadSeconds();
        game.HeroFire(WEAPON_FIRE_PRIMARY);
        (void)game.UpdateGame(t);
        const double mid = ThreadSeconds();
        sink += ReferencePass(game, &matrices);
        const double end = ThreadSeconds();
        game.UpdateCamera(nullptr, 0);  // the scroll, as the frame's drawing moves it
        t += kFrame;
        if (!timed) continue;
        update.push_back(mid - start);
        reference.push_back(end - mid);
        int shots = 0;
        for (int i = 0; i < game.activeCount; ++i) shots += game.activeObjects[size_t(i)]->IsBullet() ? 1 : 0;
        entries += game.activeCount;
        bullets += shots;
        effects += game.EffectScene()->ActiveCount();
        fullest = std::max(fullest, double(game.activeCount));
        emptiest = std::min(emptiest, double(game.activeCount));
      }
    }
  }
  benchmark::DoNotOptimize(sink);
  const double frames = double(update.size());
  const double u = Median(update), r = Median(reference);
  state.counters["update_ms"] = u * 1e3;
  state.counters["reference_ms"] = r * 1e3;
  state.counters["ratio"] = r > 0 ? u / r : 0.0;
  state.counters["entries"] = entries / frames;
  state.counters["entries_min"] = emptiest;
  state.counters["entries_max"] = fullest;
  state.counters["bullets"] = bullets / frames;
  state.counters["effects"] = effects / frames;
  std::printf(
      "full-table update: median %.3f ms, reference %.4f ms, ratio %.1f (%d frames, %.0f entries, "
      "%.0f bullets, %.0f effects)\n",
      u * 1e3, r * 1e3, r > 0 ? u / r : 0.0, int(frames), entries / frames, bullets / frames,
      effects / frames);
}
BENCHMARK(FullTableUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
