// Immediate-mode sprite quads through the render device at 1024 x 768,
// headless: 2,000 separately drawn, textured, alpha-blended quads per frame,
// each with the state changes and restores the sprite manager makes around
// it. Frames per second are reported as the "fps" counter; "gl_draws" shows
// how many GL draws the merging left.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kQuads = 2000;
constexpr int kTextures = 8;
constexpr float kQuadSize = 32.0f;  // pixels, about a glyph or an icon

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};

struct Scene {
  Window window;
  std::unique_ptr<RenderDevice> device;
  std::vector<std::unique_ptr<Texture>> textures;

  bool Open() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!window.Create("quads", kWidth, kHeight, false)) return false;
    PresentParameters pp;
    pp.backBufferWidth = kWidth;
    pp.backBufferHeight = kHeight;
    if (RenderDevice::Create(&window, pp, &device) < 0) return false;
    for (int t = 0; t < kTextures; ++t) {
      Image img(64, 64);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
          img.SetPixel(
              x, y, (uint32_t((x ^ y) * 4) << 24) | (uint32_t(t * 30) << 16) | (uint32_t(x * 4) << 8) | 0xC0);
      std::unique_ptr<Texture> tex;
      if (device->CreateTextureFromImage(img, FMT_A8R8G8B8, &tex) < 0) return false;
      textures.push_back(std::move(tex));
    }
    return true;
  }

  // One frame; runLength quads in a row share a texture (1 = a new texture every quad).
  void Frame(int runLength) {
    RenderDevice* d = device.get();
    (void)d->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    (void)d->BeginScene();
    static const uint16_t idx[6] = {2, 3, 0, 1, 0, 3};
    for (int i = 0; i < kQuads; ++i) {
      float px = static_cast<float>((i * 37) % (kWidth - 40));
      float py = static_cast<float>((i * 53) % (kHeight - 40));
      float l = px - 0.5f, t = py - 0.5f, r = l + kQuadSize, b = t + kQuadSize;
      uint32_t c = 0xC0FFFFFFu;
      ScreenVertex v[4] = {{l, b, 0.9f, 1, c, 0, 0, 1},
                           {r, b, 0.9f, 1, c, 0, 1, 1},
                           {l, t, 0.9f, 1, c, 0, 0, 0},
                           {r, t, 0.9f, 1, c, 0, 1, 0}};
      Mat4 identity;
      d->SetTransform(TS_WORLD, identity);
      d->SetTexture(0, textures[(i / runLength) % kTextures].get());
      d->SetVertexFormat(FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX1);
      uint32_t z = d->GetRenderState(RS_ZENABLE), light = d->GetRenderState(RS_LIGHTING),
               cull = d->GetRenderState(RS_CULLMODE), blend = d->GetRenderState(RS_ALPHABLENDENABLE);
      d->SetRenderState(RS_ZENABLE, 0);
      d->SetRenderState(RS_LIGHTING, 0);
      d->SetRenderState(RS_CULLMODE, CULL_CCW);
      d->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
      d->SetTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
      d->SetRenderState(RS_ALPHABLENDENABLE, 1);
      d->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
      d->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
      d->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
      d->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
      d->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
      d->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
      d->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
      d->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
      (void)d->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 4, 2, idx, v, sizeof(ScreenVertex));
      d->SetRenderState(RS_ALPHABLENDENABLE, blend);
      d->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP);
      d->SetTextureStageState(0, TSS_ADDRESSV, TADDRESS_WRAP);
      d->SetRenderState(RS_LIGHTING, light);
      d->SetRenderState(RS_CULLMODE, cull);
      d->SetRenderState(RS_ZENABLE, z);
    }
    (void)d->EndScene();
    (void)d->Present();
  }
};

Scene* TheScene() {
  static Scene* scene = [] {
    Scene* s = new Scene;
    if (!s->Open()) {
      delete s;
      return static_cast<Scene*>(nullptr);
    }
    return s;
  }();
  return scene;
}

void Run(benchmark::State& state, int runLength) {
  Scene* s = TheScene();
  if (!s) {
    state.SkipWithError("no window or render device");
    return;
  }
  s->Frame(runLength);  // warm-up: shader variants, buffers
  for (auto _ : state) s->Frame(runLength);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["gl_draws"] = s->device->GetLastFrameStats().glDraws;
}

// Sprites and glyphs come in runs on one texture (a line of text, a row of icons).
void BM_Quads2000_TextureRuns25(benchmark::State& state) {
  Run(state, 25);
}
// Worst case: every quad on a different texture from the one before, nothing can merge.
void BM_Quads2000_TextureEveryQuad(benchmark::State& state) {
  Run(state, 1);
}

}  // namespace

BENCHMARK(BM_Quads2000_TextureRuns25)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Quads2000_TextureEveryQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
