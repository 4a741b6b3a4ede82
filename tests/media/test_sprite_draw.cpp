// Screen quads, sprite-sheet frames, gauges, world quads, brightness and the
// scene lights, checked by the pixels they leave and the states they restore.
#include <cmath>

#include "SpriteDeviceFixture.h"
#include "platform/Clock.h"

using SpriteDrawTest = SpriteDeviceTest;

TEST(SpriteFrames, FrameRectCountsFromOneLeftToRightThenDown) {
  struct Case {
    int frame, columns, rows;
    FrameRectangle rect;
  } cases[] = {
      {1, 4, 2, {0.0f, 0.0f, 0.25f, 0.5f}},
      {4, 4, 2, {0.75f, 0.0f, 1.0f, 0.5f}},
      {5, 4, 2, {0.0f, 0.5f, 0.25f, 1.0f}},
      {8, 4, 2, {0.75f, 0.5f, 1.0f, 1.0f}},
      {0, 4, 2, {0, 0, 0, 0}},
      {9, 4, 2, {0, 0, 0, 0}},
      {-3, 4, 2, {0, 0, 0, 0}},
      {1, 0, 2, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    FrameRectangle r = FrameRect(c.frame, c.columns, c.rows);
    EXPECT_FLOAT_EQ(r.tu0, c.rect.tu0) << c.frame;
    EXPECT_FLOAT_EQ(r.tv0, c.rect.tv0) << c.frame;
    EXPECT_FLOAT_EQ(r.tu1, c.rect.tu1) << c.frame;
    EXPECT_FLOAT_EQ(r.tv1, c.rect.tv1) << c.frame;
  }
}

TEST(SpriteBrightness, RampIsIdentityAtHalfAndSaturatesAtTheEnds) {
  uint16_t ramp[256];
  BrightnessRamp(0.5f, ramp);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp[i], 256 * i) << i;
  BrightnessRamp(1.0f, ramp);
  EXPECT_EQ(ramp[0], 16383);
  EXPECT_EQ(ramp[191], 65279);
  for (int i = 192; i < 256; ++i) ASSERT_EQ(ramp[i], 65535) << i;
  BrightnessRamp(0.0f, ramp);
  for (int i = 0; i <= 64; ++i) ASSERT_EQ(ramp[i], 0) << i;
  EXPECT_EQ(ramp[65], 256);
  EXPECT_EQ(ramp[255], 65280 - 16384);
}

TEST_F(SpriteDrawTest, SetBrightnessHandsTheRampToTheDevice) {
  EXPECT_FLOAT_EQ(sprites->GetBrightness(), 0.5f);
  EXPECT_FLOAT_EQ(sprites->GetIntensity(), 1.0f);
  EXPECT_TRUE(Succeeded(sprites->SetBrightness(0.75f)));
  EXPECT_FLOAT_EQ(sprites->GetBrightness(), 0.75f);
  GammaRamp ramp;
  device->GetGammaRamp(&ramp);
  uint16_t expected[256];
  BrightnessRamp(0.75f, expected);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(ramp.red[i], expected[i]);
    ASSERT_EQ(ramp.green[i], expected[i]);
    ASSERT_EQ(ramp.blue[i], expected[i]);
  }
  EXPECT_EQ(ramp.red[100], 25600 + 8191);
}

TEST_F(SpriteDrawTest, SpriteCoversItsScreenFractionAndRestoresStates) {
  WriteSolidPng("red.png", 8, 8, 0xFFFF0000);
  Texture* red = sprites->GetTexture("red.png");
  ASSERT_NE(red, nullptr);
  device->SetRenderState(RS_ZENABLE, 1);
  device->SetRenderState(RS_LIGHTING, 1);
  device->SetRenderState(RS_CULLMODE, CULL_CW);
  BeginFrame();
  // Centre (0.5, 0.5), a quarter of the screen each way: pixels 240..399 x 180..299.
  EXPECT_TRUE(Succeeded(sprites->DrawSprite(red, 0.5f, 0.5f, 0.25f, 0.25f, 0, 0, 1, 1, 0xFFFFFFFF, 0)));
  EXPECT_EQ(device->GetRenderState(RS_ZENABLE), 1u);
  EXPECT_EQ(device->GetRenderState(RS_LIGHTING), 1u);
  EXPECT_EQ(device->GetRenderState(RS_CULLMODE), static_cast<uint32_t>(CULL_CW));
  EXPECT_EQ(device->GetTextureStageState(0, TSS_ADDRESSU), static_cast<uint32_t>(TADDRESS_WRAP));
  Image frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(240, 180)), 0xFF0000u);
  EXPECT_EQ(Rgb(frame.GetPixel(399, 299)), 0xFF0000u);
  EXPECT_EQ(Rgb(frame.GetPixel(239, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(400, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(320, 179)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(320, 300)), 0u);
}

TEST_F(SpriteDrawTest, BlendFlagsAndNullTexturesDrawAsDocumented) {
  WriteSolidPng("half.png", 4, 4, 0x80FF0000);  // red at half alpha
  Texture* half = sprites->GetTexture("half.png");
  ASSERT_NE(half, nullptr);
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t expected;  // RGB over a (0, 0, 255) background
    int tolerance;
  } cases[] = {
      {"no blend flag: opaque", 0, 0xFF0000, 0},
      {"alpha", SPR_ALPHA, 0x80007F, 2},
      {"additive", SPR_ADDITIVE, 0xFF00FF, 0},
      {"multiply", SPR_MULTIPLY, 0x000000, 0},
      {"alpha then additive: additive wins", SPR_ALPHA | SPR_ADDITIVE, 0xFF00FF, 0},
  };
  for (const Case& c : cases) {
    BeginFrame(0xFF0000FF);
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
    sprites->DrawSprite(half, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 1, 1, 0xFFFFFFFF, c.flags);
    EXPECT_EQ(device->GetRenderState(RS_ALPHABLENDENABLE), 0u) << c.what;
    uint32_t pixel = ReadBack().GetPixel(320, 240);
    EXPECT_NEAR(Red(pixel), Red(c.expected), c.tolerance) << c.what;
    EXPECT_NEAR(Green(pixel), Green(c.expected), c.tolerance) << c.what;
    EXPECT_NEAR(Blue(pixel), Blue(c.expected), c.tolerance) << c.what;
  }

  // A null texture gives a flat quad in the vertex colour; with SPR_TEXEL_SIZE it has no size.
  BeginFrame();
  sprites->DrawSprite(nullptr, 0.25f, 0.25f, 0.1f, 0.1f, 0, 0, 1, 1, 0xFF00FF00, 0);
  sprites->DrawSprite(nullptr, 0.75f, 0.75f, 0.1f, 0.1f, 0, 0, 1, 1, 0xFF00FF00, SPR_TEXEL_SIZE);
  Image frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(160, 120)), 0x00FF00u);
  EXPECT_EQ(Rgb(frame.GetPixel(480, 360)), 0u);
}

TEST_F(SpriteDrawTest, TexelSizeDrawsOneTexelPerPixelAndIntensityScalesTheColour) {
  WriteSolidPng("white.png", 20, 10, 0xFFFFFFFF);
  Texture* white = sprites->GetTexture("white.png");
  BeginFrame();
  // The left half of the 20 x 10 texture: 10 x 10 pixels centred on (320, 240), whatever w and h say.
  sprites->DrawSprite(white, 0.5f, 0.5f, 0.9f, 0.9f, 0, 0, 0.5f, 1, 0xFF808080,
                      SPR_TEXEL_SIZE | SPR_INTENSITY);
  Image frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(315, 235)), 0x808080u);
  EXPECT_EQ(Rgb(frame.GetPixel(324, 244)), 0x808080u);
  EXPECT_EQ(Rgb(frame.GetPixel(314, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(325, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(320, 245)), 0u);
}

TEST_F(SpriteDrawTest, WrapFlagKeepsTheTextureRepeating) {
  Image halves(2, 1);
  halves.SetPixel(0, 0, 0xFFFF0000);
  halves.SetPixel(1, 0, 0xFF00FF00);
  ASSERT_TRUE(halves.SavePng("halves.png"));
  Texture* texture = sprites->GetTexture("halves.png");
  // Texture u from 0 to 2 over pixels 160..479: four 80-pixel bands when repeating.
  for (uint32_t flags : {0u, SPR_WRAP}) {
    BeginFrame();
    sprites->DrawSprite(texture, 0.5f, 0.5f, 0.5f, 0.1f, 0, 0, 2, 1, 0xFFFFFFFF, flags);
    Image frame = ReadBack();
    EXPECT_EQ(Rgb(frame.GetPixel(200, 240)), 0xFF0000u) << flags;
    EXPECT_EQ(Rgb(frame.GetPixel(280, 240)), 0x00FF00u) << flags;
    EXPECT_EQ(Rgb(frame.GetPixel(360, 240)), flags ? 0xFF0000u : 0x00FF00u) << flags;
    EXPECT_EQ(Rgb(frame.GetPixel(440, 240)), 0x00FF00u) << flags;
    EXPECT_EQ(device->GetTextureStageState(0, TSS_ADDRESSU), static_cast<uint32_t>(TADDRESS_WRAP));
  }
}

namespace {

// A 4 x 2 sheet of 8 x 8 cells, cell k (from 0) in colour kCellColours[k].
constexpr uint32_t kCellColours[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                      0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF, 0xFF808080};

void WriteSheet(const char* path) {
  Image sheet(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) sheet.SetPixel(x, y, kCellColours[(y / 8) * 4 + x / 8]);
  ASSERT_TRUE(sheet.SavePng(path));
}

}  // namespace

TEST_F(SpriteDrawTest, SpriteFrameShowsFramesOneToEightOverEachSecond) {
  WriteSheet("sheet.png");
  Texture* sheet = sprites->GetTexture("sheet.png");
  ASSERT_NE(sheet, nullptr);
  ClockUseVirtual(1000);
  ClockAdvance(0.0625);  // the middle of a frame: 1.0625 s
  for (int k = 0; k < 16; ++k) {
    BeginFrame();
    sprites->DrawSpriteFrame(sheet, 0.5f, 0.5f, 0.2f, 0.2f, 0, 4, 2, 1.0f, 0xFFFFFFFF);
    EXPECT_EQ(Rgb(ReadBack().GetPixel(320, 240)), Rgb(kCellColours[k % 8])) << "step " << k;
    ClockAdvance(0.125);
  }
  ClockUseReal();

  // By phase: 0.5 of the way is frame 5, the first cell of the second row.
  BeginFrame();
  sprites->DrawSpriteFrame(sheet, 0.5f, 0.5f, 0.2f, 0.2f, SPR_PHASE, 4, 2, 0.5f, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(ReadBack().GetPixel(320, 240)), Rgb(kCellColours[4]));

  // One frame at one texel per pixel: 8 x 8 pixels.
  BeginFrame();
  sprites->DrawSpriteFrame(sheet, 0.5f, 0.5f, 0.9f, 0.9f, SPR_PHASE | SPR_TEXEL_SIZE, 4, 2, 0.0f, 0xFFFFFFFF);
  Image frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(316, 236)), Rgb(kCellColours[0]));
  EXPECT_EQ(Rgb(frame.GetPixel(323, 243)), Rgb(kCellColours[0]));
  EXPECT_EQ(Rgb(frame.GetPixel(324, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(315, 240)), 0u);
}

TEST_F(SpriteDrawTest, GaugeFillGrowsFromTheLeftOrRisesFromTheBottom) {
  WriteSolidPng("frame.png", 16, 16, 0xFF0000FF);
  WriteSolidPng("fill.png", 16, 16, 0xFFFF0000);
  Texture* frameTex = sprites->GetTexture("frame.png");
  Texture* fillTex = sprites->GetTexture("fill.png");
  // Horizontal gauge over pixels 160..479 x 216..263; vertical one over 288..351 x 120..359.
  struct Sample {
    int x, y;
  };
  const Sample across[] = {{165, 240}, {315, 240}, {325, 240}, {475, 240}};
  const Sample upwards[] = {{320, 125}, {320, 235}, {320, 245}, {320, 355}};
  struct Case {
    int percent;
    bool filled[4];  // per sample: fill colour (else the frame's)
  } cases[] = {
      {0, {false, false, false, false}}, {50, {true, true, false, false}}, {100, {true, true, true, true}}};
  for (const Case& c : cases) {
    BeginFrame();
    sprites->DrawGauge(frameTex, fillTex, 0.5f, 0.5f, 0.5f, 0.1f, c.percent, GAUGE_HORIZONTAL);
    EXPECT_EQ(device->GetRenderState(RS_ALPHABLENDENABLE), 0u);
    Image frame = ReadBack();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Rgb(frame.GetPixel(across[i].x, across[i].y)), c.filled[i] ? 0xFF0000u : 0x0000FFu)
          << c.percent << "% across, sample " << i;
    EXPECT_EQ(Rgb(frame.GetPixel(155, 240)), 0u);
    EXPECT_EQ(Rgb(frame.GetPixel(484, 240)), 0u);

    BeginFrame();
    sprites->DrawGauge(frameTex, fillTex, 0.5f, 0.5f, 0.1f, 0.5f, c.percent, GAUGE_VERTICAL);
    frame = ReadBack();
    // Rising from the bottom: the samples run bottom to top.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Rgb(frame.GetPixel(upwards[3 - i].x, upwards[3 - i].y)), c.filled[i] ? 0xFF0000u : 0x0000FFu)
          << c.percent << "% upwards, sample " << i;
  }

  // Texel size: the 16 x 16 fill gives the size, one texel per pixel.
  BeginFrame();
  sprites->DrawGauge(frameTex, fillTex, 0.5f, 0.5f, 0.9f, 0.9f, 50, GAUGE_HORIZONTAL | GAUGE_TEXEL_SIZE);
  Image frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(313, 240)), 0xFF0000u);
  EXPECT_EQ(Rgb(frame.GetPixel(321, 240)), 0x0000FFu);
  EXPECT_EQ(Rgb(frame.GetPixel(327, 240)), 0x0000FFu);
  EXPECT_EQ(Rgb(frame.GetPixel(329, 240)), 0u);
}

TEST_F(SpriteDrawTest, WorldQuadLiesFlatAndPicksItsCell) {
  WriteSheet("sheet.png");
  Texture* sheet = sprites->GetTexture("sheet.png");
  // Looking straight down the y axis at the origin with an orthographic 20 x 15 world-unit view.
  Mat4 view, projection;
  Vec3 eye(0, 50, 0), at(0, 0, 0), up(0, 0, 1);
  MatLookAtLH(&view, &eye, &at, &up);
  MatOrthoOffCenterLH(&projection, -10, 10, -7.5f, 7.5f, 1, 100);
  device->SetTransform(TS_VIEW, view);
  device->SetTransform(TS_PROJECTION, projection);
  device->SetRenderState(RS_LIGHTING, 0);
  device->SetRenderState(RS_CULLMODE, CULL_NONE);
  device->SetRenderState(RS_ZENABLE, 0);

  BeginFrame();
  // Cells of a 2 x 2 grid on the 32 x 16 sheet; frame 1 is column 1, row 0: tu 0.5..1, tv 0..0.5.
  sprites->quadColour = 0xFFFFFFFF;
  sprites->DrawWorldQuad(sheet, 5, 0, 0, 0, 0, 0, 4, 1, 2);
  Image frame = ReadBack();
  // x = 5 world units lands at 480 px; the quad spans 4 units = 128 px.
  EXPECT_NE(Rgb(frame.GetPixel(480, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(480 - 70, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(480 + 70, 240)), 0u);
  EXPECT_NE(Rgb(frame.GetPixel(480 - 60, 240 - 60)), 0u);
  // The upper-left quarter of the sheet's right half holds cells 2 and 3 of the 8-cell sheet.
  for (int dx : {-30, 30})
    for (int dy : {-30, 30}) {
      uint32_t pixel = Rgb(frame.GetPixel(480 + dx, 240 + dy));
      EXPECT_TRUE(pixel == Rgb(kCellColours[2]) || pixel == Rgb(kCellColours[3])) << std::hex << pixel;
    }

  // The quad colour tints it; turned about Y by a quarter turn it still covers its square.
  BeginFrame();
  sprites->quadColour = 0xFF00FF00;
  sprites->DrawWorldQuad(nullptr, -5, 0, 0, 0, kHalfPi, 0, 4, 0, 1);
  sprites->quadColour = 0xFFFFFFFF;
  frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(160, 240)), 0x00FF00u);
  EXPECT_EQ(Rgb(frame.GetPixel(160 + 60, 240 + 60)), 0x00FF00u);
  EXPECT_EQ(Rgb(frame.GetPixel(160 + 70, 240)), 0u);
}

TEST_F(SpriteDrawTest, SetupLightsGivesThreeGreyDirectionalLights) {
  sprites->SetupLights(0.5f);
  const float diffuse[3] = {0.924f * 0.5f, 0.75f * 0.5f, 0.5f};
  const float specular[3] = {0.0f, 0.75f * 0.25f, 0.0f};
  const Vec3 vectors[3] = {{530, -1100, 630}, {-950, -400, 480}, {-60.5f, -40, -700}};
  for (uint32_t i = 0; i < 3; ++i) {
    Light light;
    ASSERT_TRUE(Succeeded(device->GetLight(i, &light)));
    EXPECT_TRUE(device->GetLightEnable(i));
    EXPECT_EQ(light.type, LightType::Directional);
    EXPECT_FLOAT_EQ(light.diffuse.r, diffuse[i]);
    EXPECT_FLOAT_EQ(light.diffuse.b, diffuse[i]);
    EXPECT_FLOAT_EQ(light.specular.g, specular[i]);
    EXPECT_FLOAT_EQ(light.ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(light.range, 1000.0f);
    EXPECT_FLOAT_EQ(light.position.x, vectors[i].x);
    EXPECT_NEAR(Vec3Length(&light.direction), 1.0f, 1e-5);
    EXPECT_NEAR(light.direction.y * Vec3Length(&vectors[i]), vectors[i].y, 1e-2);
  }
  EXPECT_EQ(device->GetRenderState(RS_AMBIENT), 0x707070u);
}
