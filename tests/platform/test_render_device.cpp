// Pixel tests of the render device: each draws a few pre-transformed quads
// and checks colours worked out by hand from the states it set.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceFixture.h"

TEST_F(DeviceTest, QuadCoversExactlyItsPixelsWithAndWithoutBlending) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), 0);  // blue
  Flat2D();
  // Opaque red quad at half alpha, blending off: the alpha is ignored, pixels are pure red.
  ASSERT_GE(Quad(10, 10, 20, 20, 0x80FF0000), 0);
  // The same quad with source-alpha blending over blue: 128/255 red + 127/255 blue. The alpha comes from the
  // vertex, as the sprite quads set it (stage 0 alpha = texture x diffuse; no texture reads as white).
  dev->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  dev->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
  dev->SetRenderState(RS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  dev->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  ASSERT_GE(Quad(30, 10, 40, 20, 0x80FF0000), 0);
  Image img = Back();
  ExpectRgb(img, 10, 10, {255, 0, 0}, 0);
  ExpectRgb(img, 19, 19, {255, 0, 0}, 0);
  ExpectRgb(img, 9, 10, {0, 0, 255}, 0);   // just left of the quad
  ExpectRgb(img, 20, 19, {0, 0, 255}, 0);  // just right
  ExpectRgb(img, 15, 20, {0, 0, 255}, 0);  // just below
  ExpectRgb(img, 35, 15, {128, 0, 127});
}

TEST_F(DeviceTest, AdditiveAndMultiplicativeBlending) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF646464, 1.0f, 0), 0);  // grey 100
  Flat2D();
  dev->SetRenderState(RS_ALPHABLENDENABLE, 1);
  // Additive (ONE, ONE): 100 + (50, 60, 200), the blue channel saturating at 255.
  dev->SetRenderState(RS_SRCBLEND, BLEND_ONE);
  dev->SetRenderState(RS_DESTBLEND, BLEND_ONE);
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFF323CC8), 0);
  // Multiplicative (ZERO, SRCCOLOR): 100 * (128, 255, 0) / 255 = (50, 100, 0).
  dev->SetRenderState(RS_SRCBLEND, BLEND_ZERO);
  dev->SetRenderState(RS_DESTBLEND, BLEND_SRCCOLOR);
  ASSERT_GE(Quad(20, 0, 30, 10, 0xFF80FF00), 0);
  Image img = Back();
  ExpectRgb(img, 5, 5, {150, 160, 255});
  ExpectRgb(img, 25, 5, {50, 100, 0});
  ExpectRgb(img, 15, 5, {100, 100, 100}, 0);
}

TEST_F(DeviceTest, AlphaTestRejectsBelowReferenceFour) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  dev->SetRenderState(RS_ALPHATESTENABLE, 1);
  dev->SetRenderState(RS_ALPHAREF, 4);
  dev->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
  // Stage 0 alpha defaults to the texture's; with the diffuse alpha selected the vertex alpha is tested.
  dev->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
  dev->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
  ASSERT_GE(Quad(0, 0, 10, 10, 0x03FFFFFF), 0);   // alpha 3: rejected, stays black
  ASSERT_GE(Quad(20, 0, 30, 10, 0x04FFFFFF), 0);  // alpha 4: passes, white
  ASSERT_GE(Quad(40, 0, 50, 10, 0xFFFF0000), 0);  // alpha 255: passes, red
  Image img = Back();
  ExpectRgb(img, 5, 5, {0, 0, 0}, 0);
  ExpectRgb(img, 25, 5, {255, 255, 255}, 0);
  ExpectRgb(img, 45, 5, {255, 0, 0}, 0);
}

TEST_F(DeviceTest, DepthTestAndDepthWriteOff) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), 0);
  dev->SetRenderState(RS_LIGHTING, 0);
  // Depth test on (less-or-equal): green at depth 0.3 wins over red drawn later at 0.6.
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFF00FF00, 0.3f), 0);
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFFFF0000, 0.6f), 0);
  // Depth test off: the later red quad covers the nearer green one.
  ASSERT_GE(Quad(20, 0, 30, 10, 0xFF00FF00, 0.3f), 0);
  dev->SetRenderState(RS_ZENABLE, 0);
  ASSERT_GE(Quad(20, 0, 30, 10, 0xFFFF0000, 0.6f), 0);
  dev->SetRenderState(RS_ZENABLE, 1);
  // Depth write off: a near blue quad leaves depth at 1.0, so a farther yellow one still draws over it.
  dev->SetRenderState(RS_ZWRITEENABLE, 0);
  ASSERT_GE(Quad(40, 0, 50, 10, 0xFF0000FF, 0.2f), 0);
  dev->SetRenderState(RS_ZWRITEENABLE, 1);
  ASSERT_GE(Quad(40, 0, 50, 10, 0xFFFFFF00, 0.5f), 0);
  // Always-pass comparison: drawn regardless of the stored depth 0.3.
  dev->SetRenderState(RS_ZFUNC, CMP_ALWAYS);
  ASSERT_GE(Quad(0, 20, 10, 30, 0xFF00FF00, 0.3f), 0);
  ASSERT_GE(Quad(0, 20, 10, 30, 0xFFFF00FF, 0.9f), 0);
  Image img = Back();
  ExpectRgb(img, 5, 5, {0, 255, 0}, 0);
  ExpectRgb(img, 25, 5, {255, 0, 0}, 0);
  ExpectRgb(img, 45, 5, {255, 255, 0}, 0);
  ExpectRgb(img, 5, 25, {255, 0, 255}, 0);
}

TEST_F(DeviceTest, CullModeDropsCounterClockwiseTriangles) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  dev->SetVertexFormat(kScreenFvf);
  // On screen (y down): (0,0) -> (10,0) -> (0,10) turns clockwise; the reverse order turns counter-clockwise.
  ScreenVertex cw[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                        {10, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                        {0, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}};
  ScreenVertex ccw[3] = {cw[0], cw[2], cw[1]};
  for (ScreenVertex& v : ccw) v.x += 20;
  ASSERT_EQ(dev->GetRenderState(RS_CULLMODE), CULL_CCW);  // the default
  ASSERT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex)), 0);
  ASSERT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, ccw, sizeof(ScreenVertex)), 0);
  // Without culling the counter-clockwise one shows too.
  for (ScreenVertex& v : ccw) v.y += 20;
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);
  ASSERT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, ccw, sizeof(ScreenVertex)), 0);
  // A strip's second triangle reverses its vertex order but keeps the strip's winding: both survive CCW
  // culling.
  dev->SetRenderState(RS_CULLMODE, CULL_CCW);
  ScreenVertex strip[4] = {{39.5f, 19.5f, 0.5f, 1, 0xFF00FF00, 0, 0, 0},
                           {49.5f, 19.5f, 0.5f, 1, 0xFF00FF00, 0, 0, 0},
                           {39.5f, 29.5f, 0.5f, 1, 0xFF00FF00, 0, 0, 0},
                           {49.5f, 29.5f, 0.5f, 1, 0xFF00FF00, 0, 0, 0}};
  static const uint16_t stripIdx[4] = {0, 1, 2, 3};
  ASSERT_GE(dev->DrawIndexedPrimitiveUP(PT_TRIANGLESTRIP, 0, 4, 2, stripIdx, strip, sizeof(ScreenVertex)), 0);
  Image img = Back();
  ExpectRgb(img, 2, 2, {255, 255, 255}, 0);
  ExpectRgb(img, 22, 2, {0, 0, 0}, 0);
  ExpectRgb(img, 22, 22, {255, 255, 255}, 0);
  ExpectRgb(img, 42, 22, {0, 255, 0}, 0);  // first strip triangle
  ExpectRgb(img, 48, 28, {0, 255, 0}, 0);  // second strip triangle
}

TEST_F(DeviceTest, IndexOutsideTheGivenVerticesIsRefused) {
  ScreenVertex v[3] = {};
  const uint16_t idx[3] = {0, 1, 3};  // only vertices 0..2 are supplied
  dev->SetVertexFormat(kScreenFvf);
  EXPECT_LT(dev->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 3, 1, idx, v, sizeof(ScreenVertex)), 0);
  EXPECT_LT(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, v, 4), 0);  // stride shorter than the format
}

namespace {

// A world-space triangle (XYZ | NORMAL | DIFFUSE | TEX1, 36 bytes) around the middle of the view.
struct LitVertex {
  float x, y, z, nx, ny, nz;
  uint32_t diffuse;
  float u, v;
};

Vec3 Unit(Vec3 v) {
  float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}

}  // namespace

TEST_F(DeviceTest, LitTriangleMatchesTheLightingFormula) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), 0);
  // The scene lights of the sprite manager at level 1: three grey directional lights, ambient 0x707070.
  const Vec3 dirs[3] = {{530, -1100, 630}, {-950, -400, 480}, {-60.5f, -40, -700}};
  const float diffuse[3] = {0.924f, 0.75f, 1.0f};
  const float specular[3] = {0, 0.375f, 0};
  for (int i = 0; i < 3; ++i) {
    Light l;
    l.type = LightType::Directional;
    l.diffuse = {diffuse[i], diffuse[i], diffuse[i], 1};
    l.specular = {specular[i], specular[i], specular[i], 1};
    l.ambient = {1, 1, 1, 1};
    l.direction = Unit(dirs[i]);
    l.position = dirs[i];
    l.range = 1000;
    ASSERT_GE(dev->SetLight(i, l), 0);
    ASSERT_GE(dev->LightEnable(i, true), 0);
  }
  dev->SetRenderState(RS_AMBIENT, 0x00707070);
  dev->SetRenderState(RS_LIGHTING, 1);
  dev->SetRenderState(RS_COLORVERTEX, 0);
  dev->SetRenderState(RS_SPECULARENABLE, 1);
  dev->SetRenderState(RS_LOCALVIEWER, 0);  // the half vector is the same at every vertex
  dev->SetRenderState(RS_NORMALIZENORMALS, 1);
  Material m;
  m.diffuse = {0.3f, 0.2f, 0.1f, 1};
  m.ambient = {0.05f, 0.04f, 0.03f, 1};
  m.specular = {0.5f, 0.5f, 0.5f, 1};
  m.power = 4;
  ASSERT_GE(dev->SetMaterial(m), 0);
  // World: rotation about x by 90 degrees (row vectors), which turns the normal (0, 0, -1) into (0, 1, 0).
  Mat4 world;
  world.m[1][1] = 0;
  world.m[1][2] = 1;
  world.m[2][1] = -1;
  world.m[2][2] = 0;
  ASSERT_GE(dev->SetTransform(TS_WORLD, world), 0);
  // View and projection identity: the triangle's x, y are already clip coordinates; y = 0.5 * z keeps depth
  // in 0..1.
  LitVertex tri[3] = {{-0.8f, 0, -0.8f, 0, 0, -1, 0, 0, 0},
                      {0.8f, 0, -0.8f, 0, 0, -1, 0, 0, 0},
                      {0, 0, 0.8f, 0, 0, -1, 0, 0, 0}};
  // After the world rotation the points are (x, z, 0)... with z = 0 at depth 0 here; the triangle faces the
  // viewer counter-clockwise, so culling is switched off.
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);
  dev->SetVertexFormat(FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1);
  ASSERT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, tri, sizeof(LitVertex)), 0);
  Image img = Back();

  // The formula: colour = Ma * (Ga + sum of light ambients) + Md * sum(Ld * max(0, N.L)), then
  // + Ms * sum(Ls * (N.H)^p) with H = normalise(L + (0, 0, 1)) when specular is on.
  const Vec3 n = {0, 1, 0};
  float ga = 0x70 / 255.0f;
  float want[3] = {0, 0, 0};
  const float md[3] = {0.3f, 0.2f, 0.1f}, ma[3] = {0.05f, 0.04f, 0.03f};
  float dsum = 0, ssum = 0;
  for (int i = 0; i < 3; ++i) {
    Vec3 l = Unit({-dirs[i].x, -dirs[i].y, -dirs[i].z});
    float nl = n.x * l.x + n.y * l.y + n.z * l.z;
    if (nl <= 0) continue;
    dsum += diffuse[i] * nl;
    Vec3 h = Unit({l.x, l.y, l.z + 1});
    ssum += specular[i] * std::pow(std::max(0.0f, n.x * h.x + n.y * h.y + n.z * h.z), 4.0f);
  }
  for (int c = 0; c < 3; ++c) {
    float v = std::min(1.0f, ma[c] * (ga + 3.0f) + md[c] * dsum);
    v = std::min(1.0f, v + std::min(1.0f, 0.5f * ssum));
    want[c] = v * 255.0f;
  }
  ExpectRgb(img, kWidth / 2, kHeight / 2, {int(want[0] + 0.5f), int(want[1] + 0.5f), int(want[2] + 0.5f)}, 2);
  ExpectRgb(img, 1, 1, {0, 0, 0}, 0);  // outside the triangle
}

TEST_F(DeviceTest, StageOneModulate2xOverStageZero) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  // Two one-colour textures: stage 0 (128, 64, 200) times white diffuse; stage 1 (128, 128, 64) times that,
  // times 2: (128*128*2, 64*128*2, 200*64*2) / 255 = (128.5, 64.3, 100.4).
  Image a(4, 4), b(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      a.SetPixel(x, y, 0xFF8040C8);
      b.SetPixel(x, y, 0xFF808040);
    }
  std::unique_ptr<Texture> ta, tb;
  ASSERT_GE(dev->CreateTextureFromImage(a, FMT_A8R8G8B8, &ta), 0);
  ASSERT_GE(dev->CreateTextureFromImage(b, FMT_A8R8G8B8, &tb), 0);
  EXPECT_EQ(ta->LevelCount(), 3u);  // 4x4, 2x2, 1x1
  EXPECT_EQ(ta->Width(), 4u);
  dev->SetTexture(0, ta.get());
  dev->SetTexture(1, tb.get());
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  dev->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
  dev->SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE2X);
  dev->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
  dev->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFFFFFFFF), 0);
  // Stage 1 disabled again: stage 0 alone, (128, 64, 200).
  dev->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
  ASSERT_GE(Quad(20, 0, 30, 10, 0xFFFFFFFF), 0);
  // Select-first-argument of the diffuse colour ignores the texture.
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
  ASSERT_GE(Quad(40, 0, 50, 10, 0xFF102030), 0);
  Image img = Back();
  ExpectRgb(img, 5, 5, {128, 64, 100}, 2);
  ExpectRgb(img, 25, 5, {128, 64, 200}, 0);
  ExpectRgb(img, 45, 5, {0x10, 0x20, 0x30}, 0);
}

TEST_F(DeviceTest, FourBitTextureKeepsFourBitsPerChannel) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  Image a(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) a.SetPixel(x, y, 0xFF12A0F5);
  std::unique_ptr<Texture> t;
  ASSERT_GE(dev->CreateTextureFromImage(a, FMT_A4R4G4B4, &t), 0);
  EXPECT_EQ(t->Format(), FMT_A4R4G4B4);
  dev->SetTexture(0, t.get());
  ASSERT_GE(Quad(0, 0, 8, 8, 0xFFFFFFFF), 0);
  Image img = Back();
  // Each channel goes to the nearest of 16 levels (multiples of 17): 0x12 -> 0x11, 0xA0 -> 0x99, 0xF5 ->
  // 0xEE.
  ExpectRgb(img, 3, 3, {0x11, 0x99, 0xEE}, 0);
}

TEST_F(DeviceTest, GammaRampOfHalfLeavesPixelsAndOfOneBrightens) {
  // The sprite manager's brightness ramp: entry i = clamp(i * 256 + (b - 0.5) * 32767.5, 0, 65535).
  auto ramp = [](float b) {
    GammaRamp r;
    for (int i = 0; i < 256; ++i) {
      float v = std::clamp(static_cast<float>(i) * 256.0f + (b - 0.5f) * 32767.5f, 0.0f, 65535.0f);
      r.red[i] = r.green[i] = r.blue[i] = static_cast<uint16_t>(v);
    }
    return r;
  };
  Flat2D();
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF0A64FA, 1.0f, 0), 0);  // (10, 100, 250)
  ASSERT_GE(dev->SetGammaRamp(ramp(0.5f)), 0);
  ASSERT_GE(dev->Present(), 0);
  Image shown;
  ASSERT_GE(dev->ReadPresentedFrame(&shown), 0);
  ExpectRgb(shown, 5, 5, {10, 100, 250}, 0);
  // Brightness 1.0 adds 16383 to every entry: the high byte grows by 63, saturating at 255.
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF0A64FA, 1.0f, 0), 0);
  ASSERT_GE(dev->SetGammaRamp(ramp(1.0f)), 0);
  ASSERT_GE(dev->Present(), 0);
  ASSERT_GE(dev->ReadPresentedFrame(&shown), 0);
  ExpectRgb(shown, 5, 5, {73, 163, 255}, 0);
  // The back buffer itself is untouched by the ramp.
  ExpectRgb(Back(), 5, 5, {10, 100, 250}, 0);
}

TEST_F(DeviceTest, StateBlockRestoresWhatItSaved) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  // Record a block of drawing states; recording leaves the device as it was.
  ASSERT_GE(dev->BeginStateBlock(), 0);
  dev->SetRenderState(RS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(RS_SRCBLEND, BLEND_ONE);
  dev->SetRenderState(RS_DESTBLEND, BLEND_ONE);
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);
  dev->SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
  std::unique_ptr<StateBlock> draw, saved;
  ASSERT_GE(dev->EndStateBlock(&draw), 0);
  EXPECT_EQ(dev->GetRenderState(RS_ALPHABLENDENABLE), 0u);
  // The same states recorded again serve as the save block: capture takes the current values.
  ASSERT_GE(dev->BeginStateBlock(), 0);
  dev->SetRenderState(RS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(RS_SRCBLEND, BLEND_ONE);
  dev->SetRenderState(RS_DESTBLEND, BLEND_ONE);
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);
  dev->SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
  ASSERT_GE(dev->EndStateBlock(&saved), 0);
  ASSERT_GE(dev->CaptureStateBlock(saved.get()), 0);
  ASSERT_GE(dev->ApplyStateBlock(draw.get()), 0);
  EXPECT_EQ(dev->GetRenderState(RS_DESTBLEND), BLEND_ONE);
  // Additive: two overlapping quads of 100 add up to 200.
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFF646464), 0);
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFF646464), 0);
  ASSERT_GE(dev->ApplyStateBlock(saved.get()), 0);
  EXPECT_EQ(dev->GetRenderState(RS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(dev->GetRenderState(RS_SRCBLEND), BLEND_ONE);
  EXPECT_EQ(dev->GetRenderState(RS_DESTBLEND), BLEND_ZERO);
  EXPECT_EQ(dev->GetRenderState(RS_CULLMODE), CULL_CCW);
  EXPECT_EQ(dev->GetTextureStageState(0, TSS_MINFILTER), TEXF_POINT);
  // Opaque again: the second quad replaces the first.
  ASSERT_GE(Quad(20, 0, 30, 10, 0xFF646464), 0);
  ASSERT_GE(Quad(20, 0, 30, 10, 0xFF646464), 0);
  Image img = Back();
  ExpectRgb(img, 5, 5, {200, 200, 200}, 0);
  ExpectRgb(img, 25, 5, {100, 100, 100}, 0);
}

TEST_F(DeviceTest, MergedDrawsGiveTheSamePictureAsSeparateOnes) {
  // Overlapping translucent quads with textures switching in runs, drawn the way sprites are
  // (states set and restored around each quad). Once merged, once flushed after every quad.
  Image white(2, 2), tint(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      white.SetPixel(x, y, 0xFFFFFFFF);
      tint.SetPixel(x, y, 0xC080FF40);
    }
  std::unique_ptr<Texture> tw, tt;
  ASSERT_GE(dev->CreateTextureFromImage(white, FMT_A8R8G8B8, &tw), 0);
  ASSERT_GE(dev->CreateTextureFromImage(tint, FMT_A8R8G8B8, &tt), 0);
  auto scene = [&](bool separate) {
    EXPECT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF203040, 1.0f, 0), 0);
    for (int i = 0; i < 24; ++i) {
      Texture* t = (i / 5) % 2 ? tt.get() : tw.get();
      dev->SetTexture(0, t);
      dev->SetRenderState(RS_ZENABLE, 0);
      dev->SetRenderState(RS_LIGHTING, 0);
      dev->SetRenderState(RS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
      dev->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
      dev->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
      dev->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
      dev->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
      uint32_t colour = 0x60000000u | (uint32_t(i * 10) << 16) | (uint32_t(255 - i * 9) << 8) | 0x80;
      EXPECT_GE(Quad(i * 2, i, i * 2 + 16, i + 12, colour), 0);
      dev->SetRenderState(RS_ALPHABLENDENABLE, 0);
      dev->SetRenderState(RS_LIGHTING, 1);
      dev->SetRenderState(RS_ZENABLE, 1);
      if (separate) {
        Image ignored;
        EXPECT_GE(dev->ReadBackBuffer(&ignored), 0);  // a read-back sends every queued draw
      }
    }
    Image img = Back();
    EXPECT_GE(dev->Present(), 0);
    return img;
  };
  Image separate = scene(true);
  RenderDevice::Stats separateStats = dev->GetLastFrameStats();
  Image merged = scene(false);
  RenderDevice::Stats mergedStats = dev->GetLastFrameStats();
  ASSERT_EQ(separate.Width(), merged.Width());
  EXPECT_EQ(0, std::memcmp(separate.Pixels(), merged.Pixels(), size_t(merged.Width()) * merged.Height() * 4));
  EXPECT_EQ(separateStats.glDraws, 24u);
  EXPECT_EQ(mergedStats.drawCalls, 24u);
  EXPECT_EQ(mergedStats.glDraws, 5u);  // runs of 5, 5, 5, 5 and 4 quads on one texture
}

TEST_F(DeviceTest, IndexedDrawsFromStaticBuffersAndPartialLocksKeepTheRest) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  // Four squares' corners in one static buffer: square k spans x [12k, 12k + 10), y [0, 10).
  std::vector<ScreenVertex> corners;
  for (int k = 0; k < 4; ++k) {
    const float l = 12.0f * k - 0.5f, r = l + 10.0f;
    for (const auto& c : {std::pair{l, -0.5f}, std::pair{r, -0.5f}, std::pair{l, 9.5f}, std::pair{r, 9.5f}})
      corners.push_back({c.first, c.second, 0.5f, 1, 0xFF0000FF, 0, 0, 0});
  }
  std::unique_ptr<VertexBuffer> vb;
  const uint32_t bytes = uint32_t(corners.size() * sizeof(ScreenVertex));
  ASSERT_GE(dev->CreateVertexBuffer(bytes, USAGE_WRITEONLY, kScreenFvf, Pool::Managed, &vb), 0);
  ASSERT_GE(vb->Fill(0, corners.data(), bytes, 0), 0);
  // A later lock of square 2 alone recolours it; the other squares keep what the buffer held.
  ScreenVertex* p = nullptr;
  ASSERT_GE(vb->Lock(8 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), reinterpret_cast<void**>(&p), 0), 0);
  for (int i = 0; i < 4; ++i) p[i].diffuse = 0xFF00FF00;
  ASSERT_GE(vb->Unlock(), 0);

  std::vector<uint32_t> indices;
  for (uint32_t k = 0; k < 4; ++k)
    indices.insert(indices.end(), {4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 1, 4 * k + 3, 4 * k + 2});
  std::unique_ptr<IndexBuffer> ib;
  ASSERT_GE(dev->CreateIndexBuffer(uint32_t(indices.size()), &ib), 0);
  ASSERT_GE(ib->Fill(0, indices.data(), uint32_t(indices.size())), 0);
  ASSERT_GE(dev->SetStreamSource(0, vb.get(), sizeof(ScreenVertex)), 0);
  dev->SetVertexFormat(kScreenFvf);
  EXPECT_LT(dev->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 16, 0, 2), 0);  // no index buffer set
  ASSERT_GE(dev->SetIndices(ib.get()), 0);
  // Squares 1 to 3 (indices 6 .. 23, vertices 4 .. 15); square 0 stays undrawn.
  ASSERT_GE(dev->DrawIndexedPrimitive(PT_TRIANGLELIST, 4, 12, 6, 6), 0);
  EXPECT_LT(dev->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 16, 18, 4), 0);  // past the indices
  EXPECT_LT(dev->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 17, 0, 2), 0);   // past the vertices
  EXPECT_LT(ib->Fill(20, indices.data(), 8), 0);
  const Image img = Back();
  ExpectRgb(img, 5, 5, {0, 0, 0}, 0);
  ExpectRgb(img, 17, 5, {0, 0, 255}, 0);
  ExpectRgb(img, 29, 5, {0, 255, 0}, 0);
  ExpectRgb(img, 41, 5, {0, 0, 255}, 0);
}

TEST_F(DeviceTest, VertexBuffersStaticAndDynamic) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  std::unique_ptr<VertexBuffer> vb;
  ASSERT_GE(
      dev->CreateVertexBuffer(6 * sizeof(ScreenVertex), USAGE_WRITEONLY, kScreenFvf, Pool::Managed, &vb), 0);
  ScreenVertex* p = nullptr;
  ASSERT_GE(vb->Lock(0, 0, reinterpret_cast<void**>(&p), 0), 0);
  // Two clockwise triangles forming the square [0, 10) x [0, 10).
  const float l = -0.5f, t = -0.5f, r = 9.5f, b = 9.5f;
  ScreenVertex quad[6] = {{l, t, 0.5f, 1, 0xFF00FFFF, 0, 0, 0}, {r, t, 0.5f, 1, 0xFF00FFFF, 0, 0, 0},
                          {l, b, 0.5f, 1, 0xFF00FFFF, 0, 0, 0}, {r, t, 0.5f, 1, 0xFF00FFFF, 0, 0, 0},
                          {r, b, 0.5f, 1, 0xFF00FFFF, 0, 0, 0}, {l, b, 0.5f, 1, 0xFF00FFFF, 0, 0, 0}};
  std::memcpy(p, quad, sizeof quad);
  ASSERT_GE(vb->Unlock(), 0);
  ASSERT_GE(dev->SetStreamSource(0, vb.get(), sizeof(ScreenVertex)), 0);
  dev->SetVertexFormat(kScreenFvf);
  ASSERT_GE(dev->DrawPrimitive(PT_TRIANGLELIST, 0, 2), 0);
  EXPECT_LT(dev->DrawPrimitive(PT_TRIANGLELIST, 1, 2), 0);  // past the end of the buffer

  // A dynamic buffer refilled (discarding) between draws: each draw shows the data it was given.
  std::unique_ptr<VertexBuffer> dyn;
  ASSERT_GE(dev->CreateVertexBuffer(6 * sizeof(ScreenVertex), USAGE_WRITEONLY | USAGE_DYNAMIC, kScreenFvf,
                                    Pool::Default, &dyn),
            0);
  ASSERT_GE(dev->SetStreamSource(0, dyn.get(), sizeof(ScreenVertex)), 0);
  for (int k = 0; k < 2; ++k) {
    ScreenVertex moved[6];
    std::memcpy(moved, quad, sizeof quad);
    for (ScreenVertex& v : moved) {
      v.x += 20.0f * (k + 1);
      v.diffuse = k == 0 ? 0xFFFF0000 : 0xFF00FF00;
    }
    ASSERT_GE(dyn->Fill(0, moved, sizeof moved, LOCK_DISCARD), 0);
    ASSERT_GE(dev->DrawPrimitive(PT_TRIANGLELIST, 0, 2), 0);
  }
  Image img = Back();
  ExpectRgb(img, 5, 5, {0, 255, 255}, 0);
  ExpectRgb(img, 25, 5, {255, 0, 0}, 0);
  ExpectRgb(img, 45, 5, {0, 255, 0}, 0);
}

TEST_F(DeviceTest, FramesNotKeptGoStraightToTheWindowUnlessTheRampChangesThem) {
  dev->KeepPresentedFrames(false);
  Flat2D();
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), 0);
  ASSERT_GE(Quad(4, 4, 8, 8, 0xFFFFFF00), 0);
  // The back buffer is the window's own; it reads as drawn, and once presented it is gone.
  const Image drawn = Back();
  ExpectRgb(drawn, 0, 0, {0x10, 0x20, 0x30}, 0);
  ExpectRgb(drawn, 5, 5, {255, 255, 0}, 0);
  ASSERT_GE(dev->Present(), 0);
  Image shown;
  EXPECT_LT(dev->ReadPresentedFrame(&shown), 0);
  // A ramp that is not the identity sends the frame through the device's own buffer, readable again.
  GammaRamp dark;
  for (int i = 0; i < 256; ++i) dark.red[i] = dark.green[i] = dark.blue[i] = static_cast<uint16_t>(i * 128);
  ASSERT_GE(dev->SetGammaRamp(dark), 0);
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF804020, 1.0f, 0), 0);
  ASSERT_GE(dev->Present(), 0);
  ASSERT_GE(dev->ReadPresentedFrame(&shown), 0);
  ExpectRgb(shown, 5, 5, {0x40, 0x20, 0x10}, 0);
  // So does a frame kept for a screenshot.
  for (int i = 0; i < 256; ++i) dark.red[i] = dark.green[i] = dark.blue[i] = static_cast<uint16_t>(i * 257);
  ASSERT_GE(dev->SetGammaRamp(dark), 0);
  dev->KeepPresentedFrames(true);
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF804020, 1.0f, 0), 0);
  ASSERT_GE(dev->Present(), 0);
  ASSERT_GE(dev->ReadPresentedFrame(&shown), 0);
  ExpectRgb(shown, 5, 5, {0x80, 0x40, 0x20}, 0);
  // Back in the window, the device lets its own buffer go. A texture made then (it may get the buffer's
  // old name) draws as itself, and a frame that needs the buffer again gets a fresh one, black to start.
  dev->KeepPresentedFrames(false);
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF102030, 1.0f, 0), 0);
  ASSERT_GE(dev->Present(), 0);
  Image blue(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) blue.SetPixel(x, y, 0xFF0000FF);
  std::unique_ptr<Texture> texture;
  ASSERT_GE(dev->CreateTextureFromImage(blue, FMT_A8R8G8B8, &texture), 0);
  dev->SetTexture(0, texture.get());
  dev->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  dev->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFFFFFFFF), 0);
  ExpectRgb(Back(), 5, 5, {0, 0, 255}, 0);
  ASSERT_GE(dev->Present(), 0);
  for (int i = 0; i < 256; ++i) dark.red[i] = dark.green[i] = dark.blue[i] = static_cast<uint16_t>(i * 128);
  ASSERT_GE(dev->SetGammaRamp(dark), 0);
  ASSERT_GE(Quad(0, 0, 10, 10, 0xFFFFFFFF), 0);
  ASSERT_GE(dev->Present(), 0);
  ASSERT_GE(dev->ReadPresentedFrame(&shown), 0);
  ExpectRgb(shown, 5, 5, {0, 0, 127}, 0);  // 255 * 128 / 256
  ExpectRgb(shown, 20, 20, {0, 0, 0}, 0);
}

TEST_F(DeviceTest, ScreenshotIsThePresentedFrameAsPng) {
  char pattern[] = "/tmp/kelvaran-shot-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string path = std::string(pattern) + "/shot.png";
  Flat2D();
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF102030, 1.0f, 0), 0);
  ASSERT_GE(Quad(4, 4, 8, 8, 0xFFFFFF00), 0);
  EXPECT_LT(dev->SaveScreenshot(path.c_str()), 0);  // nothing presented yet
  ASSERT_GE(dev->Present(), 0);
  ASSERT_GE(dev->SaveScreenshot(path.c_str()), 0);
  Image shot;
  ASSERT_TRUE(shot.Load(path.c_str()));
  EXPECT_EQ(shot.Width(), kWidth);
  EXPECT_EQ(shot.Height(), kHeight);
  ExpectRgb(shot, 0, 0, {0x10, 0x20, 0x30}, 0);
  ExpectRgb(shot, 5, 5, {255, 255, 0}, 0);
  std::remove(path.c_str());
  rmdir(pattern);
  // The presented frame lives in the back buffer: the next frame's clear ends it.
  Image shown;
  ASSERT_GE(dev->ReadPresentedFrame(&shown), 0);
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  EXPECT_LT(dev->ReadPresentedFrame(&shown), 0);
}

TEST_F(DeviceTest, ResetTakesTheNewSizeAndDefaultStates) {
  dev->SetRenderState(RS_LIGHTING, 0);
  PresentParameters pp = dev->GetPresentParameters();
  pp.backBufferWidth = 80;
  pp.backBufferHeight = 40;
  ASSERT_GE(dev->Reset(pp), 0);
  SurfaceDesc desc;
  dev->GetBackBufferDesc(&desc);
  EXPECT_EQ(desc.width, 80u);
  EXPECT_EQ(desc.height, 40u);
  int w = 0, h = 0;
  window_.GetClientSize(&w, &h);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 40);
  EXPECT_EQ(dev->GetRenderState(RS_LIGHTING), 1u);
  EXPECT_EQ(dev->TestCooperativeLevel(), S_OK);
  Viewport vp;
  dev->GetViewport(&vp);
  EXPECT_EQ(vp.width, 80);
  Flat2D();
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  ASSERT_GE(Quad(70, 30, 80, 40, 0xFFFFFFFF), 0);
  ExpectRgb(Back(), 79, 39, {255, 255, 255}, 0);
}

TEST(DeviceLifeTest, FullScreenDeviceIsLostWhileMinimisedAndNeedsAReset) {
  Window window;
  ASSERT_TRUE(window.Create("full screen", 640, 480, false));
  PresentParameters pp;
  pp.windowed = false;
  pp.backBufferWidth = 640;
  pp.backBufferHeight = 480;
  std::unique_ptr<RenderDevice> dev;
  ASSERT_GE(RenderDevice::Create(&window, pp, &dev), 0);
  EXPECT_TRUE(window.IsFullscreen());
  EXPECT_EQ(dev->TestCooperativeLevel(), S_OK);
  DeviceCaps caps;
  dev->GetDeviceCaps(&caps);
  EXPECT_GE(caps.maxTextureWidth, 1024u);
  EXPECT_GE(caps.maxAnisotropy, 1u);
  EXPECT_NE(std::string(dev->GetAdapterDescription()), "");

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, 0, 0);
  window.PumpEvents();
  EXPECT_EQ(dev->TestCooperativeLevel(), DEVERR_DEVICELOST);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED, 0, 0);
  window.PumpEvents();
  EXPECT_EQ(dev->TestCooperativeLevel(), DEVERR_DEVICENOTRESET);
  ASSERT_GE(dev->Reset(pp), 0);
  EXPECT_EQ(dev->TestCooperativeLevel(), S_OK);
  // Textures made before the device went away become empty shells, safe to release afterwards.
  std::unique_ptr<Texture> tex;
  ASSERT_GE(dev->CreateTexture(8, 8, 0, FMT_A8R8G8B8, &tex), 0);
  EXPECT_EQ(tex->LevelCount(), 4u);
  dev.reset();
  LockedRect rect;
  EXPECT_LT(tex->LockRect(0, &rect), 0);
  tex.reset();
}

TEST_F(DeviceTest, VertexBlendingMixesTwoWorldMatrices) {
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), 0);
  dev->SetRenderState(RS_LIGHTING, 0);
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);
  dev->SetRenderState(RS_VERTEXBLEND, VBF_1WEIGHTS);
  // World 0 moves left by half the view, world 1 right; view and projection stay identity.
  Mat4 left, right;
  left.m[3][0] = -0.5f;
  right.m[3][0] = 0.5f;
  ASSERT_GE(dev->SetTransform(TS_WORLDMATRIX(0), left), 0);
  ASSERT_GE(dev->SetTransform(TS_WORLDMATRIX(1), right), 0);
  struct BlendVertex {
    float x, y, z, weight;
    uint32_t diffuse;
  };
  // Weight 1 follows world 0 only, weight 0 world 1 only, weight 0.5 stays in the middle.
  auto tri = [](float w, uint32_t colour, float dy) {
    return std::vector<BlendVertex>{{-0.1f, dy - 0.1f, 0.5f, w, colour},
                                    {0.1f, dy - 0.1f, 0.5f, w, colour},
                                    {0.0f, dy + 0.1f, 0.5f, w, colour}};
  };
  dev->SetVertexFormat(FVF_XYZB1 | FVF_DIFFUSE);
  std::vector<BlendVertex> a = tri(1.0f, 0xFFFF0000, 0.5f), b = tri(0.0f, 0xFF00FF00, 0.5f),
                           c = tri(0.5f, 0xFF0000FF, -0.5f);
  ASSERT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, a.data(), sizeof(BlendVertex)), 0);
  ASSERT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, b.data(), sizeof(BlendVertex)), 0);
  ASSERT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, c.data(), sizeof(BlendVertex)), 0);
  Image img = Back();
  // Clip x -0.5 is a quarter across, +0.5 three quarters; clip y +0.5 a quarter down.
  ExpectRgb(img, kWidth / 4, kHeight / 4, {255, 0, 0}, 0);
  ExpectRgb(img, 3 * kWidth / 4, kHeight / 4, {0, 255, 0}, 0);
  ExpectRgb(img, kWidth / 2, 3 * kHeight / 4, {0, 0, 255}, 0);
  ExpectRgb(img, kWidth / 2, kHeight / 4, {0, 0, 0}, 0);
}

TEST_F(DeviceTest, TransformsAfterResetAreTheDefaultOnes) {
  struct V {
    float x, y, z;
    uint32_t diffuse;
  };
  const V tri[3] = {
      {-0.2f, -0.2f, 0.5f, 0xFFFFFFFF}, {0.2f, -0.2f, 0.5f, 0xFFFFFFFF}, {0.0f, 0.2f, 0.5f, 0xFFFFFFFF}};
  auto draw = [&] {
    dev->SetRenderState(RS_LIGHTING, 0);
    dev->SetRenderState(RS_CULLMODE, CULL_NONE);
    dev->SetVertexFormat(FVF_XYZ | FVF_DIFFUSE);
    EXPECT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), 0);
    EXPECT_GE(dev->DrawPrimitiveUP(PT_TRIANGLELIST, 1, tri, sizeof(V)), 0);
    return Back();
  };
  Mat4 shifted;
  shifted.m[3][0] = 0.6f;  // a third of the view to the right
  ASSERT_GE(dev->SetTransform(TS_WORLD, shifted), 0);
  Image before = draw();
  ExpectRgb(before, kWidth / 2, kHeight / 2, {0, 0, 0}, 0);
  ExpectRgb(before, kWidth * 8 / 10, kHeight / 2, {255, 255, 255}, 0);
  ASSERT_GE(dev->Reset(dev->GetPresentParameters()), 0);
  // After the reset the world is identity again and the triangle sits in the middle.
  Image after = draw();
  ExpectRgb(after, kWidth / 2, kHeight / 2, {255, 255, 255}, 0);
  ExpectRgb(after, kWidth * 8 / 10, kHeight / 2, {0, 0, 0}, 0);
}

TEST_F(DeviceTest, LockedTexelsStartAsTheTextureHoldsThem) {
  Image img(2, 1);
  img.SetPixel(0, 0, 0xFF112233);
  img.SetPixel(1, 0, 0x80445566);
  std::unique_ptr<Texture> t;
  ASSERT_GE(dev->CreateTextureFromImage(img, FMT_A8R8G8B8, &t), 0);
  LockedRect r;
  ASSERT_GE(t->LockRect(0, &r), 0);
  uint32_t* texels = static_cast<uint32_t*>(r.bits);
  EXPECT_EQ(texels[0], 0xFF112233u);
  EXPECT_EQ(texels[1], 0x80445566u);
  texels[1] = 0xFF00FF00;  // change one texel only
  ASSERT_GE(t->UnlockRect(0), 0);
  ASSERT_GE(t->LockRect(0, &r), 0);
  texels = static_cast<uint32_t*>(r.bits);
  EXPECT_EQ(texels[0], 0xFF112233u);
  EXPECT_EQ(texels[1], 0xFF00FF00u);
  EXPECT_LT(t->LockRect(0, &r), 0);  // already locked
  ASSERT_GE(t->UnlockRect(0), 0);
  // Four bits per channel: one 16-bit word per texel, alpha on top.
  std::unique_ptr<Texture> q;
  ASSERT_GE(dev->CreateTexture(2, 2, 1, FMT_A4R4G4B4, &q), 0);
  ASSERT_GE(q->LockRect(0, &r), 0);
  EXPECT_EQ(r.pitch, 4);
  uint16_t* w = static_cast<uint16_t*>(r.bits);
  for (int i = 0; i < 4; ++i) w[i] = 0xF0FF;  // opaque, red 0, green and blue full
  ASSERT_GE(q->UnlockRect(0), 0);
  ASSERT_GE(dev->Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0), 0);
  Flat2D();
  dev->SetTexture(0, q.get());
  ASSERT_GE(Quad(0, 0, 4, 4, 0xFFFFFFFF), 0);
  ExpectRgb(Back(), 1, 1, {0, 255, 255}, 0);
}
