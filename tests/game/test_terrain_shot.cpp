// A built mission's terrain seen from the game camera, drawn headless and saved
// as a screenshot (build directory, screenshots/terrain_mission.png) for people
// to look at; the test checks the pixels it can explain.
#include <cmath>
#include <filesystem>

#include "landscape/CLandscape.h"
#include "tests/game/GameFixture.h"
#include "tests/support/HeadlessScreen.h"

namespace {

namespace fs = std::filesystem;

// Rolling hills: valleys below the first limit, peaks above the last.
uint8_t HillHeight(int i, int j) {
  const float h = 70.0f + 40.0f * std::sin(float(j) * 0.21f) * std::cos(float(i) * 0.11f) +
                  20.0f * std::sin(float(i + 2 * j) * 0.07f);
  return uint8_t(std::fmax(0.0f, std::fmin(250.0f, h)));
}

// A speckled grey image around centre (the detail layer at 50% is undone by stage 1's doubling).
bool WriteSpeckle(const std::string& path, int size, int centre, int spread, unsigned seed) {
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int v = centre + int((seed >> 16) % unsigned(2 * spread + 1)) - spread;
      image.SetPixel(x, y, 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v));
    }
  return image.SavePng(path.c_str());
}

TEST_F(GameTest, MissionTerrainFromTheGameCamera) {
  HeadlessScreen screen(true);
  ASSERT_NE(screen.device(), nullptr) << "no headless render device";
  RenderDevice* device = screen.device();
  ASSERT_TRUE(WriteHeightMap(dir.File("Levels/hills.bmp"), 64, 256, HillHeight));
  std::filesystem::create_directories(dir.File("Bitmaps/Game"));
  ASSERT_TRUE(WriteSpeckle(dir.File("Bitmaps/Game/ground.png"), 64, 225, 25, 7));
  ASSERT_TRUE(WriteSpeckle(dir.File("Bitmaps/Game/detail.png"), 32, 128, 10, 11));
  Missions(
      "LEVEL (1)\n{\n"
      "LandTexture1 (6, 9) ground.png\n"
      "LandTexture2 (39, 59) detail.png\n"
      "TextureLimit1 45\nTextureLimit2 55\nTextureLimit3 80\nTextureLimit4 90\n"
      "TextureLimit5 108\nTextureLimit6 118\n"
      "TextureColor1 ff2a5a9a\nTextureColor2 ff3c8c3a\nTextureColor3 ff7a5a36\nTextureColor4 fff0f0f0\n"
      "Landscape (64, 256) hills.bmp\n"
      "Hero (60, 0, 0)\n"
      "}\n");
  game->SetDevice(device);
  ASSERT_EQ(game->buildLevel(1), 1);
  const CVisualObject* hero = game->LevelObject(0);
  ASSERT_NE(hero, nullptr);

  // The camera of a running mission, placed directly: it looks at the middle of the map,
  // 120 units ahead of the hero, along +z from behind and above.
  const float pointZ = hero->Position.z + 120.0f;
  const Vec3 at(g_WorldWidth * 0.5f, 166.66667f, pointZ);
  Vec3 d(std::cos(game->camAngle) * 0.5f, -0.5f - 0.1f * game->camHeight, std::sin(game->camAngle) * 0.5f);
  Vec3Normalize(&d, &d);
  const Vec3 eye = at - d * game->camDistance;
  const Vec3 up(0, 1, 0);
  Mat4 view;
  MatLookAtLH(&view, &eye, &at, &up);
  device->SetTransform(TS_VIEW, view);
  device->SetTransform(TS_PROJECTION, game->projection);
  device->SetRenderState(RS_CULLMODE, CULL_CCW);
  game->Landscape()->SetSceneWindow(pointZ, game->sceneDepthBefore, game->sceneDepthAfter);

  ASSERT_TRUE(Succeeded(device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF101828, 1.0f, 0)));
  ASSERT_TRUE(Succeeded(device->BeginScene()));
  EXPECT_EQ(game->Landscape()->DrawPrimitive(device), 0);
  ASSERT_TRUE(Succeeded(device->EndScene()));
  ASSERT_TRUE(Succeeded(device->Present()));

  const std::string shots = std::string(KELVARAN_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(shots);
  ASSERT_TRUE(Succeeded(device->SaveScreenshot((shots + "/terrain_mission.png").c_str())));

  Image frame;
  ASSERT_TRUE(Succeeded(device->ReadPresentedFrame(&frame)));
  // The lower half is all terrain (never the clear colour), and it is not one flat colour.
  uint32_t lowest = 0xFFFFFFFF, highest = 0;
  for (int x = 8; x < frame.Width(); x += 16) {
    const uint32_t p = frame.GetPixel(x, frame.Height() * 3 / 4) & 0xFFFFFF;
    EXPECT_NE(p, 0x101828u) << "x=" << x;
    lowest = std::min(lowest, p);
    highest = std::max(highest, p);
  }
  EXPECT_NE(lowest, highest);
}

// Mission 1's terrain, as shipped, seen from the camera of its first and of its last second, straight and
// with the view turned and zoomed out as far as play lets it: ground fills the whole screen every time.
TEST_F(GameTest, ShippedMissionShowsGroundEverywhereFromFirstToLastSecond) {
  HeadlessScreen screen(true);
  ASSERT_NE(screen.device(), nullptr) << "no headless render device";
  RenderDevice* device = screen.device();
  const fs::path data = fs::path(KELVARAN_SOURCE_DIR) / "data";
  fs::create_directories(dir.File("Bitmaps/Game"));
  fs::copy_file(data / "Levels/map01.bmp", dir.File("Levels/map01.bmp"));
  for (const char* f : {"ground_grass.jpg", "detail_01.jpg"})
    fs::copy_file(data / "Bitmaps/Game" / f, dir.File(std::string("Bitmaps/Game/") + f));
  Missions(
      "LEVEL (1)\n{\n"
      "LandTexture1 (4.0, 4.0) ground_grass.jpg\nLandTexture2 (12.0, 12.0) detail_01.jpg\n"
      "TextureLimit1 22\nTextureLimit2 30\nTextureLimit3 62\nTextureLimit4 80\nTextureLimit5 120\n"
      "TextureLimit6 160\nTextureColor1 FF708890\nTextureColor2 FFE8F0D8\nTextureColor3 FFD8C8A8\n"
      "TextureColor4 FFF0F0F8\nLandscape (40, 228) map01.bmp\nHero (0.0, 0, -50.0) 1.5707964\n}\n");
  game->SetDevice(device);
  ASSERT_EQ(game->buildLevel(1), 1);
  const CVisualObject* hero = game->LevelObject(0);
  ASSERT_NE(hero, nullptr);
  CLandscape* land = game->Landscape();
  ASSERT_NE(land->BakedLayers(), nullptr);  // the detail repeats three times per ground repeat

  // The mission ends where the map runs out, five rows before its last.
  const float endZ = float(land->Rows() - 5) * 1000.0f / kRowsPerThousand;
  struct Case {
    const char* name;
    float pointZ, turn, zoom;
  };
  const Case cases[] = {
      {"first_second", hero->Position.z + kCameraLead, 0.0f, 1.0f},
      {"first_second_turned", hero->Position.z + kCameraLead, 0.2f, 1.1f},
      {"last_second", endZ + kCameraLead, 0.0f, 1.0f},
      {"last_second_turned", endZ + kCameraLead, -0.2f, 1.1f},
  };
  const std::string shots = std::string(KELVARAN_BINARY_DIR) + "/screenshots";
  fs::create_directories(shots);
  for (const Case& c : cases) {
    const Vec3 at(g_WorldWidth * 0.5f, 166.66667f, c.pointZ);
    const float angle = game->camAngle + c.turn;
    Vec3 d(std::cos(angle) * 0.5f, -0.5f - 0.1f * game->camHeight, std::sin(angle) * 0.5f);
    Vec3Normalize(&d, &d);
    const Vec3 eye = at - d * (game->camDistance * c.zoom);
    const Vec3 up(0, 1, 0);
    Mat4 view;
    MatLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(TS_VIEW, view);
    device->SetTransform(TS_PROJECTION, game->projection);
    device->SetRenderState(RS_CULLMODE, CULL_CCW);
    land->SetSceneWindow(c.pointZ, game->sceneDepthBefore, game->sceneDepthAfter);
    ASSERT_TRUE(Succeeded(device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFFFF00FF, 1.0f, 0)));
    ASSERT_TRUE(Succeeded(device->BeginScene()));
    EXPECT_EQ(land->DrawPrimitive(device), 0);
    ASSERT_TRUE(Succeeded(device->EndScene()));
    ASSERT_TRUE(Succeeded(device->Present()));
    ASSERT_TRUE(Succeeded(device->SaveScreenshot((shots + "/mission1_" + c.name + ".png").c_str())));
    Image frame;
    ASSERT_TRUE(Succeeded(device->ReadPresentedFrame(&frame)));
    int empty = 0;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x)
        if ((frame.GetPixel(x, y) & 0xFFFFFF) == 0xFF00FFu) ++empty;
    EXPECT_EQ(empty, 0) << c.name << ": pixels of the clear colour";
  }
}

}  // namespace
