// Drawing the terrain window on the headless render device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "landscape/CLandscape.h"
#include "tests/fixtures/levels/HeightMapWriter.h"
#include "tests/fixtures/levels/ScratchDir.h"
#include "tests/support/HeadlessScreen.h"

namespace {

// The game camera looking along +z at (x, 166.67, z) from 95 units back and above.
void PlaceCamera(RenderDevice* device, float x, float z) {
  const Vec3 at(x, 166.66667f, z);
  Vec3 d(0.0f, -0.5f - 0.1f * -1.2f, 0.5f);
  Vec3Normalize(&d, &d);
  const Vec3 eye = at - d * 95.0f;
  const Vec3 up(0, 1, 0);
  Mat4 view, proj;
  MatLookAtLH(&view, &eye, &at, &up);
  MatPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 10.0f, 2000.0f);
  device->SetTransform(TS_VIEW, view);
  device->SetTransform(TS_PROJECTION, proj);
  device->SetRenderState(RS_CULLMODE, CULL_CCW);
}

int Channel(uint32_t argb, int shift) {
  return int((argb >> shift) & 0xFF);
}

void ExpectColourNear(uint32_t got, uint32_t want, int tolerance, const char* where) {
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(Channel(got, shift), Channel(want, shift), tolerance) << where << std::hex << " got " << got;
}

class LandscapeDraw : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(screen.device(), nullptr) << "no headless render device"; }

  // Draws one frame of the terrain with the camera point at (x, z) and reads it back.
  Image Frame(CLandscape& land, float x, float z, int* result) {
    land.SetSceneWindow(z, 0.2f, 1.0f);
    EXPECT_TRUE(screen.BeginFrame());
    PlaceCamera(screen.device(), x, z);
    *result = land.DrawPrimitive(screen.device());
    Image image;
    EXPECT_TRUE(screen.EndFrame(&image));
    return image;
  }

  ScratchDir dir;
  HeadlessScreen screen{true};
};

TEST_F(LandscapeDraw, BandColoursThroughTwoTextureStages) {
  // Left half of the map in band 0, right half in band 2 (exactly on limit 2), both flat.
  ASSERT_TRUE(
      WriteHeightMap(dir.File("m.bmp"), 32, 128, [](int, int j) { return uint8_t(j < 16 ? 20 : 100); }));
  CLandscape land;
  const float limits[6] = {50, 100, 150, 200, 220, 240};
  for (int n = 1; n <= 6; ++n) land.SetHeightLimit(n, limits[n - 1]);
  land.SetBandColour(1, 0xFF204060);
  land.SetBandColour(2, 0xFF603020);
  // Layer 1 is a 50% grey image; layer 2 is unnamed and reads white, doubled by stage 1.
  std::filesystem::create_directories(dir.File("Bitmaps/Game"));
  ASSERT_TRUE(WriteSolidPng(dir.File("Bitmaps/Game/grey.png").c_str(), 8, 8, 0xFF808080));
  land.SetTextureLayer(1, "grey.png", 4.0f, 4.0f);
  ASSERT_EQ(land.LoadMap(screen.device(), 32, 128, "", "m.bmp"), 1);
  ASSERT_TRUE(land.HasVertexBuffer());

  int result = -1;
  const Image image = Frame(land, 400.0f, 600.0f, &result);
  EXPECT_EQ(result, 0);
  const int w = image.Width(), h = image.Height();
  // Grey (0.5) x band colour x 2 = the band colour.
  ExpectColourNear(image.GetPixel(w / 4, h - 20), 0xFF204060, 3, "left, band 1");
  ExpectColourNear(image.GetPixel(3 * w / 4, h - 20), 0xFF603020, 3, "right, band 2");

  // States the terrain changed are handed back as the next draws expect them.
  RenderDevice* device = screen.device();
  EXPECT_EQ(device->GetTexture(0), nullptr);
  EXPECT_EQ(device->GetTexture(1), nullptr);
  EXPECT_EQ(device->GetTextureStageState(0, TSS_ALPHAOP), TOP_SELECTARG1);
  EXPECT_EQ(device->GetTextureStageState(1, TSS_COLOROP), TOP_DISABLE);
  EXPECT_EQ(device->GetTextureStageState(1, TSS_ALPHAOP), TOP_DISABLE);
  EXPECT_EQ(device->GetTextureStageState(1, TSS_ALPHAARG1), TA_DIFFUSE);
  EXPECT_EQ(device->GetRenderState(RS_LIGHTING), 0u);
}

TEST_F(LandscapeDraw, ShortMapIsDrawnWholeAndNothingPastItsEnd) {
  ASSERT_TRUE(WriteHeightMap(dir.File("s.bmp"), 32, 20, [](int, int) { return uint8_t(60); }));
  CLandscape land;
  land.SetBandColour(1, 0xFF00FF00);
  land.SetBandColour(2, 0xFF00FF00);
  land.SetBandColour(3, 0xFF00FF00);
  land.SetBandColour(4, 0xFF00FF00);
  ASSERT_EQ(land.LoadMap(screen.device(), 32, 20, "", "s.bmp"), 1);
  int first = 0, count = 0;
  land.DrawnRows(&first, &count);
  EXPECT_EQ(count, 19);

  // The 19 cell rows end at z 316: seen from z 120 they fill the lower screen.
  int result = -1;
  Image image = Frame(land, 400.0f, 120.0f, &result);
  EXPECT_EQ(result, 0);
  EXPECT_GT(Channel(image.GetPixel(image.Width() / 2, image.Height() - 10), 8), 200);
  // From far past its end the map lies behind the camera: nothing is drawn, nothing read beyond it.
  image = Frame(land, 400.0f, 5000.0f, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(image.GetPixel(image.Width() / 2, image.Height() - 10) & 0xFFFFFF, 0u);
}

TEST_F(LandscapeDraw, BakedLayersDrawAsTheTwoStagesDo) {
  // Flat band-1 ground; both layers 50% grey: 2 x 0.5 x 0.5 x band colour, baked or not.
  ASSERT_TRUE(WriteHeightMap(dir.File("f.bmp"), 32, 128, [](int, int) { return uint8_t(20); }));
  std::filesystem::create_directories(dir.File("Bitmaps/Game"));
  ASSERT_TRUE(WriteSolidPng(dir.File("Bitmaps/Game/g.png").c_str(), 8, 8, 0xFF808080));
  ASSERT_TRUE(WriteSolidPng(dir.File("Bitmaps/Game/d.png").c_str(), 4, 4, 0xFF808080));
  struct Case {
    float detailRepeats;
    bool baked;
  };
  for (const Case c : {Case{12.0f, true}, Case{10.0f, false}}) {
    CLandscape land;
    for (int n = 1; n <= 6; ++n) land.SetHeightLimit(n, 50.0f * float(n));
    land.SetBandColour(1, 0xFFC08040);
    land.SetTextureLayer(1, "g.png", 4.0f, 4.0f);
    land.SetTextureLayer(2, "d.png", c.detailRepeats, c.detailRepeats);
    ASSERT_EQ(land.LoadMap(screen.device(), 32, 128, "", "f.bmp"), 1);
    EXPECT_EQ(land.BakedLayers() != nullptr, c.baked) << c.detailRepeats;
    int result = -1;
    const Image image = Frame(land, 400.0f, 600.0f, &result);
    EXPECT_EQ(result, 0);
    ExpectColourNear(image.GetPixel(image.Width() / 2, image.Height() - 20), 0xFF604020, 3, "centre");
    EXPECT_EQ(screen.device()->GetTextureStageState(0, TSS_COLOROP), TOP_MODULATE);
    EXPECT_EQ(screen.device()->GetTextureStageState(0, TSS_ALPHAARG1), TA_DIFFUSE);
  }
}

TEST_F(LandscapeDraw, GroundGoesOnBeyondTheSidesAndPastTheLastRow) {
  // A 32-column map (800 units) of 80 rows whose edge columns and last row are in band 1 (green).
  ASSERT_TRUE(WriteHeightMap(dir.File("e.bmp"), 32, 80, [](int, int) { return uint8_t(20); }));
  CLandscape land;
  for (int n = 1; n <= 6; ++n) land.SetHeightLimit(n, 50.0f * float(n));
  land.SetBandColour(1, 0xFF00C000);
  ASSERT_EQ(land.LoadMap(screen.device(), 32, 80, "", "e.bmp"), 1);
  const std::vector<TerrainVertex> ground = land.GroundVertices();
  ASSERT_EQ(ground.size(), size_t(land.GroundColumns()) * size_t(land.GroundRows()));
  const TerrainVertex& outside = ground[size_t(land.GroundRows() - 1) * land.GroundColumns()];
  EXPECT_FLOAT_EQ(outside.x, -kColumnSpacing * kSideColumns);
  EXPECT_FLOAT_EQ(outside.y, land.Vertex(79, 0).y);
  EXPECT_EQ(outside.diffuse, land.Vertex(79, 1).diffuse);
  // Looking off the centre towards either side, and past the map's end: ground on the whole screen.
  for (const auto& at : {std::pair{150.0f, 600.0f}, std::pair{400.0f, 1300.0f}, std::pair{650.0f, 1500.0f}}) {
    int result = -1;
    const Image image = Frame(land, at.first, at.second, &result);
    EXPECT_EQ(result, 0);
    for (int y = image.Height() / 4; y < image.Height(); y += 37)
      for (int x = 0; x < image.Width(); x += 41)
        ASSERT_GT(Channel(image.GetPixel(x, y), 8), 100)
            << at.first << "," << at.second << " x=" << x << " y=" << y;
  }
}

TEST_F(LandscapeDraw, NoMapDrawsNothing) {
  CLandscape land;
  EXPECT_EQ(land.LoadMap(screen.device(), 32, 20, "", "absent.bmp"), 0);
  int result = -1;
  const Image image = Frame(land, 400.0f, 120.0f, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(image.GetPixel(image.Width() / 2, image.Height() / 2) & 0xFFFFFF, 0u);
}

}  // namespace
