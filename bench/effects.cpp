// The effect scene at its limit, headless at 1024 x 768: 200 running effects of
// 32 particles each (6,400 squares), updated and drawn once per frame from the
// game's camera. "Update" measures the particle work alone; "UpdateAndDraw"
// adds the squares through the render device ("fps" counter).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "effects/CEffectScene.h"
#include "effects/EffectProcs.h"
#include "media/CSpriteManager.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

namespace {

// What an effect follows: a position and a rotation.
struct EffectBenchHost {
  Vec3 Position;
  Vec3 Rotation;
};

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kFrame = 1.0f / 60.0f;

// A smoke class that keeps all 32 particles alive: bursts of 4 every 0.1 s, 1 s lives.
void FillScene(CEffectScene* scene, CEffectClass* cls, EffectBenchHost* hosts) {
  cls->CreateProc = &EffectCreate_randomXZ;
  cls->MoveProc = &EffectMove_sine;
  cls->AlphaProc = &EffectAlpha_fade;
  cls->RadiusStart = 15;
  cls->ParticlesCount = 4;
  cls->TotalParticlesCount = 0;
  cls->CreatePeriod = 0.1f;
  cls->MovementSpeed = 1.0f;
  cls->Color = 0xC0FFC080;
  cls->Orientation = kOrientCamera;
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    hosts[i].Position = Vec3(float(i % 20) * 40.0f, 0.0f, 200.0f + float(i / 20) * 40.0f);
    (void)scene->StartEffect(cls, &hosts[i], 1, Vec3(), Vec3(), 0);
  }
  for (int i = 0; i < 90; ++i) scene->UpdateEffects(kFrame);  // reach the steady state
}

void Update(benchmark::State& state) {
  auto scene = std::make_unique<CEffectScene>();
  auto hosts = std::make_unique<EffectBenchHost[]>(kMaxSceneEffects);
  CEffectClass cls;
  FillScene(scene.get(), &cls, hosts.get());
  for (auto _ : state) scene->UpdateEffects(kFrame);
  state.counters["particles"] = double(scene->Effect(0).LivingParticles() * kMaxSceneEffects);
}
BENCHMARK(Update)->Unit(benchmark::kMicrosecond);

void UpdateAndDraw(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Window window;
  std::unique_ptr<RenderDevice> device;
  PresentParameters pp;
  pp.backBufferWidth = kWidth;
  pp.backBufferHeight = kHeight;
  if (!window.Create("effects", kWidth, kHeight, false) || RenderDevice::Create(&window, pp, &device) < 0) {
    state.SkipWithError("no render device");
    return;
  }
  g_SpriteManager.SetDevice(&window, device.get());
  Mat4 view, proj;
  const Vec3 eye(400, 300, 0), at(400, 0, 400), up(0, 1, 0);
  device->SetTransform(TS_VIEW, *MatLookAtLH(&view, &eye, &at, &up));
  device->SetTransform(TS_PROJECTION, *MatPerspectiveFovLH(&proj, 0.8f, 4.0f / 3.0f, 1.0f, 5000.0f));
  auto scene = std::make_unique<CEffectScene>();
  auto hosts = std::make_unique<EffectBenchHost[]>(kMaxSceneEffects);
  CEffectClass cls;
  FillScene(scene.get(), &cls, hosts.get());
  scene->SetCamera(eye, kHalfPi);
  for (auto _ : state) {
    scene->UpdateEffects(kFrame);
    (void)device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    (void)device->BeginScene();
    scene->DrawEffects(device.get());
    (void)device->EndScene();
    (void)device->Present();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  scene.reset();
  g_SpriteManager.DeleteAllTextures();
  g_SpriteManager.SetDevice(nullptr, nullptr);
}
BENCHMARK(UpdateAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
