// Level starts: startLevel of every shipped mission in campaign order, as the
// player meets them one after the other, on the headless render device at
// 1024 x 768 (loading screen, meshes, textures, device objects, the saved game
// and the music), in wall-clock milliseconds; and each mission started cold,
// with no model or texture loaded, as a saved game continued from the menu
// starts it. The reference is the same start of the same mission without the
// device (the mission file, the map and the objects alone), timed in the same
// run. Three rounds, each a pass without the device, one with it and one cold;
// the figures are per-mission medians of the rounds. Prints one line per
// mission and the slowest starts; counters: max_ms (in order), cold_max_ms,
// the median start (median_ms), the reference's slowest and the worst ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/GameBench.h"
#include "media/CModelCollection.h"
#include "media/COggManager.h"

namespace {

using namespace gamebench;

constexpr int kRounds = 3;

void StartEveryMission(benchmark::State& state) {
  ScratchData scratch;
  HeadlessDevice screen;
  if (!scratch.ok() || screen.device() == nullptr) {
    state.SkipWithError("no scratch data directory or no render device");
    return;
  }
  (void)g_OggManager.InitSound();
  BenchGame game;
  const int missions = game.CountMissions();
  if (missions <= 0) {
    state.SkipWithError("no missions");
    return;
  }
  std::vector<std::vector<double>> device(size_t(missions) + 1), bare(size_t(missions) + 1),
      cold(size_t(missions) + 1);
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (int pass = 0; pass < 3; ++pass) {
        game.SetDevice(pass == 0 ? nullptr : screen.device());
        for (int n = 1; n <= missions; ++n) {
          if (pass == 2) {  // nothing of the missions before is loaded
            gp_ModelCollection->DeleteAllMeshes();
            g_SpriteManager.DeleteAllTextures();
          }
          game.SetMission(n);
          const double start = WallSeconds();
          const int started = game.startLevel();
          const double ms = (WallSeconds() - start) * 1e3;
          if (started == 0) {
            state.SkipWithError("a shipped mission does not start");
            return;
          }
          (pass == 0 ? bare : pass == 1 ? device : cold)[size_t(n)].push_back(ms);
        }
      }
    }
  }
  game.SetDevice(nullptr);
  double worst = 0, worstBare = 0, worstRatio = 0, worstCold = 0;
  int worstMission = 0, worstColdMission = 0;
  std::vector<double> all;
  for (int n = 1; n <= missions; ++n) {
    const double d = Median(device[size_t(n)]), b = Median(bare[size_t(n)]), c = Median(cold[size_t(n)]);
    std::printf("mission %2d: start %7.1f ms, cold %7.1f ms, without the device %6.1f ms\n", n, d, c, b);
    all.push_back(d);
    if (c > worstCold) {
      worstCold = c;
      worstColdMission = n;
    }
    if (d > worst) {
      worst = d;
      worstMission = n;
    }
    worstBare = std::max(worstBare, b);
    if (b > 0) worstRatio = std::max(worstRatio, d / b);
  }
  std::printf(
      "slowest start: mission %d, %.1f ms; median start %.1f ms; slowest cold start: mission %d, %.1f ms; "
      "slowest without the device %.1f ms\n",
      worstMission, worst, Median(all), worstColdMission, worstCold, worstBare);
  state.counters["cold_max_ms"] = worstCold;
  state.counters["max_ms"] = worst;
  state.counters["median_ms"] = Median(all);
  state.counters["reference_max_ms"] = worstBare;
  state.counters["ratio_max"] = worstRatio;
  g_OggManager.StopAllSounds();
}
BENCHMARK(StartEveryMission)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
