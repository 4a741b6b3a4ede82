// The landscape: building the grid of the longest map (64 x 512), ground-height
// queries as placements and movement make them, and drawing the 59-row window
// at 1024 x 768 headless ("fps" counter), textured with two layers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "landscape/CLandscape.h"
#include "media/CSpriteManager.h"
#include "platform/Image.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/fixtures/levels/HeightMapWriter.h"

namespace {

constexpr int kColumns = 64;
constexpr int kRows = 512;

// The result runs from 30 to 150, because sine and cosine stay within -1 and 1, so the conversion
// to a byte cannot wrap.
uint8_t Hills(int i, int j) {
  return uint8_t(90.0f + 60.0f * std::sin(float(j) * 0.2f) * std::cos(float(i) * 0.09f));
}

// A working directory with the map and two layer images; removed at exit.
struct BenchData {
  std::string dir;
  BenchData() {
    // mkdtemp writes the unique name over the X's, so the template has to be a writable array.
    char pattern[] = "/tmp/kelvaran-bench-XXXXXX";
    dir = mkdtemp(pattern) ? pattern : "/tmp";
    // The whole process stays in this directory, which lets the benchmarks name the map by a
    // relative path.
    std::filesystem::current_path(dir);
    WriteHeightMap("hills.bmp", kColumns, kRows, Hills);
    std::filesystem::create_directories("Bitmaps/Game");
    for (const char* name : {"Bitmaps/Game/a.png", "Bitmaps/Game/b.png"}) {
      Image img(64, 64);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
          img.SetPixel(x, y, 0xFF000000u | uint32_t((x * 7 + y * 3) & 0xFF) * 0x010101u);
      (void)img.SavePng(name);
    }
  }
  ~BenchData() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Built on the first call and shared afterwards. Each benchmark calls it before its LoadMap, which
// needs the files and the current directory in place.
BenchData& Data() {
  static BenchData data;
  return data;
}

void BM_LoadMap(benchmark::State& state) {
  Data();
  CLandscape land;
  for (auto _ : state) benchmark::DoNotOptimize(land.LoadMap(nullptr, kColumns, kRows, "", "hills.bmp"));
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

void BM_GroundHeight(benchmark::State& state) {
  Data();
  CLandscape land;
  // After SkipWithError the timed loop makes no pass, so no return is needed here.
  if (land.LoadMap(nullptr, kColumns, kRows, "", "hills.bmp") != 1) state.SkipWithError("map");
  float x = 0.0f, z = 0.0f, sum = 0.0f;
  for (auto _ : state) {
    // The unequal steps vary the queried spot and fmod keeps it in range: x passes 1571.65 and
    // wraps to 3.96 on step 216.
    x = std::fmod(x + 7.31f, 1575.0f);
    z = std::fmod(z + 3.17f, 8500.0f);
    sum += land.GetGroundHeight(x, z);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GroundHeight);

void BM_DrawTerrainWindow(benchmark::State& state) {
  Data();
  // The final 0 keeps a driver already set in the environment. This has to come before the window
  // is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Window window;
  std::unique_ptr<RenderDevice> device;
  PresentParameters pp;
  pp.backBufferWidth = 1024;
  pp.backBufferHeight = 768;
  if (!window.Create("terrain", 1024, 768, false) || RenderDevice::Create(&window, pp, &device) < 0) {
    state.SkipWithError("no render device");
    return;
  }
  g_SpriteManager.SetDevice(&window, device.get());
  {
    // The enclosing block destroys the landscape before the textures are deleted and the device is
    // detached below.
    CLandscape land;
    land.SetTextureLayer(1, "a.png", 6.0f, 9.0f);
    land.SetTextureLayer(2, "b.png", 39.0f, 59.0f);
    if (land.LoadMap(device.get(), kColumns, kRows, "", "hills.bmp") != 1) state.SkipWithError("map");
    Mat4 view, proj;
    // The camera looks along +z and about 37 degrees down: 57.3 units of drop over 76 of distance.
    const Vec3 eye(800.0f, 224.0f, 2924.0f), at(800.0f, 166.7f, 3000.0f), up(0, 1, 0);
    MatLookAtLH(&view, &eye, &at, &up);
    MatPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 10.0f, 2000.0f);
    land.SetSceneWindow(3000.0f, 0.2f, 1.0f);
    int frames = 0;
    for (auto _ : state) {
      (void)device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
      (void)device->BeginScene();
      device->SetTransform(TS_VIEW, view);
      device->SetTransform(TS_PROJECTION, proj);
      land.DrawPrimitive(device.get());
      (void)device->EndScene();
      (void)device->Present();
      ++frames;
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  }
  g_SpriteManager.DeleteAllTextures();
  g_SpriteManager.SetDevice(nullptr, nullptr);
}
// With real time, the fps rate includes time spent waiting in Present, not just CPU time.
BENCHMARK(BM_DrawTerrainWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
