// What a level loads onto the device: meshes once per name, laid-on textures,
// the fixed 4:3 projection, and the reload after a device reset.
#include <cstring>
#include <filesystem>
#include <string>

#include "media/CModelCollection.h"
#include "objects/CLaidOnGrid.h"
#include "tests/game/GameFixture.h"
#include "tests/support/HeadlessScreen.h"

namespace {

// Builds a small level on a headless device and checks which meshes and textures end up loaded.
// The fixture writes models, a bitmap and the mission text, then hands the device to the game; a
// test calls buildLevel() after that and inspects level objects by slot, gp_ModelCollection,
// g_SpriteManager and the log. The projection test swaps in a device of its own and builds no
// level.
bool TextureLoaded(const char* name) {
  for (uint32_t i = 0; i < g_SpriteManager.GetTextureCount(); ++i)
    if (std::strcmp(g_SpriteManager.GetTextureName(i), name) == 0) return true;
  return false;
}

class ResourcesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_NE(screen.device(), nullptr) << "no headless render device";
    std::filesystem::create_directories(dir.File("Models"));
    std::filesystem::create_directories(dir.File("Bitmaps/Game"));
    const std::string crate = std::string(KELVARAN_FIXTURES) + "/models/crate.x";
    // Both files hold the same crate, so a model count of 2 shows that meshes are told apart by
    // name, not by content.
    for (const char* name : {"tank.x", "hero_01.x"})
      std::filesystem::copy_file(crate, dir.File(std::string("Models/") + name));
    ASSERT_TRUE(WriteSolidPng(dir.File("Bitmaps/Game/road.png").c_str(), 8, 8, 0xFF606060));
    // Slots follow the order of these lines: hero 0, tanks 1 to 3, road 4.
    Missions(
        "LEVEL (1)\n{\nLandscape (32, 128) map32.bmp\nHero (0, 0, 0)\n"
        "Tank (0, 0, 5)\nTank (1, 0, 6)\nTank (2, 0, 7)\nRoad (0, 0, 8)-(0, 0, 30)\n}\n");
    game->SetDevice(screen.device());
  }

  HeadlessScreen screen{true};
};

TEST_F(ResourcesTest, SharedMeshLoadsOnceAndLaidOnTexturesLoad) {
  ASSERT_EQ(game->buildLevel(1), 1);
  ASSERT_NE(gp_ModelCollection, nullptr);
  // hero_01.x and tank.x; the debris and bonus meshes and jib01.x are not in this data directory.
  EXPECT_EQ(gp_ModelCollection->GetModelCount(), 2u);
  const CVisualObject* tank = game->LevelObject(1);
  ASSERT_NE(tank->pMesh, nullptr);
  for (int slot = 2; slot <= 3; ++slot) EXPECT_EQ(game->LevelObject(slot)->pMesh, tank->pMesh) << slot;
  EXPECT_EQ(tank->pMeshCollection, gp_ModelCollection);
  EXPECT_NE(game->LevelObject(0)->pMesh, nullptr);
  EXPECT_EQ(game->HeroRecord()->pMesh, game->LevelObject(0)->pMesh);
  EXPECT_EQ(game->LevelObject(4)->pMesh, nullptr) << "laid-on objects are drawn from their texture";
  EXPECT_TRUE(TextureLoaded("Bitmaps\\Game\\road.png"));
  EXPECT_TRUE(Logged("Loading landscape textures ..."));
  EXPECT_TRUE(Logged("Loading all textures for land ..."));
  EXPECT_TRUE(Logged("Loading level meshes ..."));
  EXPECT_TRUE(Logged("CGame::RestoreDeviceObjects(): FINISHED"));
  EXPECT_TRUE(Logged("CGame::ShowLoadingMsg()"));
}

TEST_F(ResourcesTest, RestoreAfterResetReloadsWithoutRebuilding) {
  ASSERT_EQ(game->buildLevel(1), 1);
  CVisualObject* road = game->LevelObject(4);
  ASSERT_TRUE(road->pLaidOn != nullptr);
  // Rebuild() puts the directory into MeshFilename, so the reload below starts from a full path
  // rather than the bare road.png.
  road->pLaidOn->Rebuild(CLandscape::GroundHeightOf, game->Landscape());  // as its first draw does
  ASSERT_STREQ(road->MeshFilename, "Bitmaps\\Game\\road.png") << "the grid carries the directory from now on";
  CVisualObject* tank = game->LevelObject(1);

  // Both collections are emptied first, so whatever is found afterwards must come from
  // RestoreDeviceObjects().
  gp_ModelCollection->DeleteAllMeshes();
  g_SpriteManager.DeleteAllTextures();
  game->RestoreDeviceObjects();
  EXPECT_EQ(game->levelObjectCount, 5);
  // The same pointer means the object itself survived and only its mesh was loaded again.
  EXPECT_EQ(game->LevelObject(1), tank);
  EXPECT_EQ(gp_ModelCollection->GetModelCount(), 2u);
  EXPECT_NE(tank->pMesh, nullptr);
  EXPECT_TRUE(TextureLoaded("Bitmaps\\Game\\road.png"));
  // This name would appear if the reload added the directory to a path that already has it.
  EXPECT_FALSE(TextureLoaded("Bitmaps\\Game\\Bitmaps\\Game\\road.png"));
}

TEST_F(ResourcesTest, ProjectionIsFourByThreeOnAWideDisplay) {
  Window wide;
  ASSERT_TRUE(wide.Create("wide", 800, 500, false));
  PresentParameters pp;
  // 800 by 500 is 1.6, so a projection taken from the back buffer would miss the expected 1.3333.
  pp.backBufferWidth = 800;
  pp.backBufferHeight = 500;
  std::unique_ptr<RenderDevice> device;
  ASSERT_TRUE(Succeeded(RenderDevice::Create(&wide, pp, &device)));
  game->SetDevice(device.get());
  game->RestoreDeviceObjects();
  Mat4 want, got;
  MatPerspectiveFovLH(&want, 1.0471976f, 1.3333334f, 10.0f, 2000.0f);
  ASSERT_TRUE(Succeeded(device->GetTransform(TS_PROJECTION, &got)));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(game->projection.m[r][c], want.m[r][c]) << r << "," << c;
      EXPECT_FLOAT_EQ(got.m[r][c], want.m[r][c]) << r << "," << c;
    }
  // The game lets go of the device before it is destroyed, and the device goes before the window
  // it was created on.
  game->SetDevice(nullptr);
  device.reset();
  wide.Destroy();
}

Texture* LoadedTexture(const char* name) {
  for (uint32_t i = 0; i < g_SpriteManager.GetTextureCount(); ++i)
    if (std::strcmp(g_SpriteManager.GetTextureName(i), name) == 0) return g_SpriteManager.GetTexture(name);
  return nullptr;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(ResourcesTest, TheNextMissionKeepsWhatItUsesAgainAndReleasesTheRest) {
  namespace fs = std::filesystem;
  // The models carry a material texture (skins\crate.png beside them); mission 2 shares the tank and
  // the hero with mission 1, but not its turret or its road.
  fs::create_directories(dir.File("Models/skins"));
  fs::copy_file(std::string(KELVARAN_FIXTURES) + "/models/skins/crate.png",
                dir.File("Models/skins/crate.png"));
  fs::copy_file(std::string(KELVARAN_FIXTURES) + "/models/crate.x", dir.File("Models/turret3.x"));
  Missions(
      "LEVEL (1)\n{\nLandscape (32, 128) map32.bmp\nHero (0, 0, 0)\nTank (0, 0, 5)\nTurret3 (1, 0, 6)\n"
      "Road (0, 0, 8)-(0, 0, 30)\n}\n"
      "LEVEL (2)\n{\nLandscape (32, 128) map32.bmp\nHero (0, 0, 0)\nTank (2, 0, 9)\n}\n");
  ASSERT_EQ(game->buildLevel(1), 1);
  EXPECT_EQ(gp_ModelCollection->GetModelCount(), 3u);
  const CSkinnedMesh* tank = game->LevelObject(1)->pMesh;
  const CSkinnedMesh* hero = game->LevelObject(0)->pMesh;
  Texture* skin = LoadedTexture("skins\\crate.png");
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(LoadedTexture("Bitmaps\\Game\\road.png"), nullptr);
  const size_t tankLoads = Occurrences(dir.Log(), "X-model loading: tank.x ... OK");
  EXPECT_EQ(Occurrences(dir.Log(), "CGame::RestoreDeviceObjects(): STARTED"), 1u) << "once per build";

  ASSERT_EQ(game->buildLevel(2), 1);
  EXPECT_EQ(game->LevelObject(1)->pMesh, tank) << "the tank model stays loaded";
  EXPECT_EQ(game->LevelObject(0)->pMesh, hero);
  EXPECT_EQ(Occurrences(dir.Log(), "X-model loading: tank.x ... OK"), tankLoads);
  EXPECT_EQ(gp_ModelCollection->GetModelCount(), 2u) << "the turret went with its mission";
  EXPECT_EQ(LoadedTexture("skins\\crate.png"), skin) << "the texture of a kept model stays";
  EXPECT_EQ(tank->Root()->children.empty() ? nullptr : tank->Root()->children[0]->meshes[0]->textures[0],
            skin);
  EXPECT_EQ(LoadedTexture("Bitmaps\\Game\\road.png"), nullptr) << "the road went with its mission";
  EXPECT_EQ(Occurrences(dir.Log(), "CGame::RestoreDeviceObjects(): STARTED"), 2u);

  // A mission that no longer has its tank lets the model and, with the hero's, keeps the texture.
  Missions("LEVEL (3)\n{\nLandscape (32, 128) map32.bmp\nHero (0, 0, 0)\n}\n");
  ASSERT_EQ(game->buildLevel(3), 1);
  EXPECT_EQ(gp_ModelCollection->GetModelCount(), 1u);
  EXPECT_EQ(LoadedTexture("skins\\crate.png"), skin);
}

}  // namespace
