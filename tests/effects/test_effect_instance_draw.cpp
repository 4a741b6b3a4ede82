// Running effects drawn on the headless device, seen from straight above with an
// orthographic camera (100 x 100 world units on 800 x 600 pixels: 8 pixels a unit
// across, 6 down; world +z is up the screen). Squares and sheet frames are checked
// by the colour a pixel must get from the blending rule; models by their outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "effects/CEffectScene.h"
#include "effects/EffectProcs.h"
#include "media/CModelCollection.h"
#include "tests/support/EffectTestHost.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/PixelCheck.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF;

class EffectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!screen.device()) GTEST_SKIP() << "no render device";
    dev = screen.device();
    Mat4 view, proj;
    const Vec3 eye(0, 500, 0), at(0, 0, 0), up(0, 0, 1);
    dev->SetTransform(TS_VIEW, *MatLookAtLH(&view, &eye, &at, &up));
    dev->SetTransform(TS_PROJECTION, *MatOrthoOffCenterLH(&proj, -50, 50, -50, 50, 1, 1000));
    dev->SetRenderState(RS_CULLMODE, CULL_CCW);
  }

  // One centre particle of the given age at the origin, started on the host.
  void StartOne(CEffect* e, float age) {
    e->CreateProc = &EffectCreate_center;
    e->SizeStart = e->SizeStop = 20;
    e->pScene = &scene;
    ASSERT_EQ(e->Start1(&host, 1, Vec3(), Vec3()), 1);
    e->particles[0].age = age;
  }

  Image Draw(CEffect* e) {
    Image image;
    EXPECT_TRUE(screen.BeginFrame());
    EXPECT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kBlue, 1.0f, 0), 0);
    e->Draw(dev);
    EXPECT_TRUE(screen.EndFrame(&image));
    return image;
  }

  // A 4 x 4 image of 2 x 2 sheet cells: red, green (top row), black, white (bottom row).
  void WriteSheet(const char* name) {
    Image sheet(4, 4);
    const uint32_t cells[4] = {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) sheet.SetPixel(x, y, cells[(y / 2) * 2 + x / 2]);
    std::filesystem::create_directories("Bitmaps/Common");
    ASSERT_TRUE(sheet.SavePng((std::string("Bitmaps/Common/") + name).c_str()));
  }

  TempDir dir;
  HeadlessScreen screen{true};
  RenderDevice* dev = nullptr;
  CEffectScene scene;
  EffectTestHost host;
};

TEST_F(EffectDrawTest, ASquareAddsItsColourToTheScene) {
  CEffect e;
  strcpy(e.MeshFilename, "missing.png");  // no image: an untextured square
  e.Color = 0xFF804020;
  StartOne(&e, 0.5f);
  const Image image = Draw(&e);
  // ONE + ONE over blue: (0x80, 0x40, 0x20 + 0xFF clamped).
  ExpectRgb(image, 400, 300, {0x80, 0x40, 0xFF});
  // The square is 20 units: pixels 320..480 across, 240..360 down.
  ExpectRgb(image, 325, 245, {0x80, 0x40, 0xFF});
  ExpectRgb(image, 300, 300, {0, 0, 0xFF});
  ExpectRgb(image, 400, 380, {0, 0, 0xFF});
  // What the draw changed is back as the game expects it.
  EXPECT_EQ(dev->GetRenderState(RS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(dev->GetRenderState(RS_ZWRITEENABLE), 1u);
  EXPECT_EQ(dev->GetRenderState(RS_LIGHTING), 1u);
  EXPECT_EQ(dev->GetRenderState(RS_COLORVERTEX), 0u);
}

TEST_F(EffectDrawTest, SizeAndColourFollowTheAge) {
  CEffect e;
  strcpy(e.MeshFilename, "missing.png");
  e.Color = 0xFFFF8000;
  e.AlphaProc = &EffectAlpha_fadeout;
  StartOne(&e, 0.5f);
  e.SizeStop = 40;  // size at age 0.5: 30 units, pixels 280..520 across
  const Image image = Draw(&e);
  // fadeout at 0.5 halves every channel: (0x7F, 0x40, 0) added to blue.
  ExpectRgb(image, 290, 300, {0x7F, 0x40, 0xFF});
  ExpectRgb(image, 270, 300, {0, 0, 0xFF});
}

TEST_F(EffectDrawTest, SheetFramesFollowTheAgeWithAlphaBlending) {
  WriteSheet("cells_2.png");
  CEffect e;
  strcpy(e.MeshFilename, "cells_2.png");
  e.Color = 0x80FFFFFF;  // half transparent white: blended by alpha
  StartOne(&e, 0.8f);    // frame trunc(0.8 x 4) = 3: the white cell
  ASSERT_EQ(e.BitmapFramesCount, 2);
  Image image = Draw(&e);
  // white x (1, 1, 1, 0.5) over blue: (0x80, 0x80, 0xFF).
  ExpectRgb(image, 400, 300, {0x80, 0x80, 0xFF}, 3);
  ExpectRgb(image, 300, 300, {0, 0, 0xFF});
  EXPECT_EQ(g_SpriteManager.quadColour, 0xFFFFFFFFu);

  e.particles[0].age = 0.3f;  // frame 1: the green cell
  image = Draw(&e);
  ExpectRgb(image, 400, 300, {0, 0x80, 0x7F}, 3);
  e.particles[0].age = 1.0f;  // the last frame at the very end, never past it
  image = Draw(&e);
  ExpectRgb(image, 400, 300, {0x80, 0x80, 0xFF}, 3);
}

TEST_F(EffectDrawTest, OpaqueWhiteSheetsAreDrawnAdditively) {
  WriteSheet("cells_2.png");
  CEffect e;
  strcpy(e.MeshFilename, "cells_2.png");
  e.Color = 0xFFFFFFFF;
  StartOne(&e, 0.0f);  // frame 0: the red cell
  const Image image = Draw(&e);
  // Red added to blue is magenta; blended it would be plain red.
  ExpectRgb(image, 400, 300, {0xFF, 0, 0xFF});
}

TEST_F(EffectDrawTest, CameraSquaresTiltTowardsTheEye) {
  CEffect e;
  strcpy(e.MeshFilename, "missing.png");
  e.Orientation = kOrientCamera;
  StartOne(&e, 0.5f);
  EffectCamera camera;
  camera.eye = Vec3(0, 100, -50);
  e.particles[0].worldZ = 100;
  // Rx(-atan2(100 - -50, 100 + 500 - 0)) then the move to the particle.
  Mat4 want, rx, move;
  MatRotationX(&rx, -std::atan2(150.0f, 600.0f));
  MatTranslation(&move, 0, 0, 100);
  want = rx * move;
  const Mat4 world = e.SquareWorldMatrix(0, camera);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(world.m[r][c], want.m[r][c], 1e-4f) << r << "," << c;

  // Seen from above, a square tilted by t reaches 10 cos(t) units up and down the screen
  // instead of 10, and the full 10 across (80 pixels).
  e.particles[0].worldZ = 0;
  scene.SetCamera(Vec3(0, 0, -600), kHalfPi);  // t = atan2(600, 500) = 0.876
  const Image image = Draw(&e);
  const float half = 10.0f * std::cos(std::atan2(600.0f, 500.0f));  // 6.40 units, 38 pixels
  ExpectRgb(image, 400, 300 - int(half * 6) + 3, {0xFF, 0xFF, 0xFF});
  ExpectRgb(image, 400, 300 - int(half * 6) - 4, {0, 0, 0xFF});
  ExpectRgb(image, 400 + 75, 300, {0xFF, 0xFF, 0xFF});  // full width across
}

// A flat 2 x 2 square in the horizontal plane, glowing white (emissive), opaque.
constexpr const char* kTile =
    "xof 0303txt 0032\n"
    "Mesh Tile {\n"
    "  4;\n"
    "  -1.0; 0.0; -1.0;, 1.0; 0.0; -1.0;, 1.0; 0.0; 1.0;, -1.0; 0.0; 1.0;;\n"
    "  1;\n"
    "  4; 0, 1, 2, 3;;\n"
    "  MeshMaterialList {\n"
    "    1; 1; 0;;\n"
    "    Material { 1.0; 1.0; 1.0; 1.0;; 0.0; 0.0; 0.0; 0.0;; 1.0; 1.0; 1.0;; }\n"
    "  }\n"
    "}\n";

TEST_F(EffectDrawTest, ModelParticlesComeFromTheCollection) {
  dir.Write("ball.x", kTile);
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);  // the winding of the tile is not what is tested
  CModelCollection models;
  models.SetDevice(dev);
  models.SetModelDirectory("");
  gp_ModelCollection = &models;
  CEffect e;
  strcpy(e.MeshFilename, "ball.x");
  StartOne(&e, 0.0f);
  ASSERT_TRUE(e.IsModelEffect());
  ASSERT_NE(models.GetModel("ball.x"), nullptr);
  const float radius = models.GetModel("ball.x")->SphereRadius();
  ASSERT_GT(radius, 0.0f);
  e.SizeStart = e.SizeStop = 5;  // scaled by 2 x 5 / radius: the tile reaches 10 / radius units out
  const Image image = Draw(&e);
  gp_ModelCollection = nullptr;
  const int reach = int(10.0f / radius * 8.0f);  // pixels from the centre to the tile's edge
  ExpectRgb(image, 400, 300, {0xFF, 0xFF, 0xFF});
  ExpectRgb(image, 400 + reach - 4, 300, {0xFF, 0xFF, 0xFF});
  ExpectRgb(image, 400 + reach + 4, 300, {0, 0, 0xFF});
  EXPECT_EQ(dev->GetRenderState(RS_ALPHABLENDENABLE), 0u);

  // A particle whose model cannot be loaded is skipped; the effect goes on.
  CEffect lost;
  strcpy(lost.MeshFilename, "nowhere.x");
  StartOne(&lost, 0.0f);
  gp_ModelCollection = &models;
  const Image none = Draw(&lost);
  gp_ModelCollection = nullptr;
  ExpectRgb(none, 400, 300, {0, 0, 0xFF});
  EXPECT_EQ(lost.active, 1);

  // A model child effect is not drawn: it logs and stops.
  CEffect child;
  strcpy(child.MeshFilename, "ball.x");
  child.CreateProc = &EffectCreate_center;
  EffectParticle p;
  p.localX = 0;
  ASSERT_EQ(child.Start2(&p), 1);
  (void)Draw(&child);
  EXPECT_EQ(child.active, 0);
  EXPECT_NE(dir.Read("applog.htm").find("Unsupported mesh child effect!"), std::string::npos);
}

TEST_F(EffectDrawTest, TheSceneDrawsOnlyActiveRecords) {
  CEffectClass cls;
  cls.CreateProc = &EffectCreate_center;
  cls.Color = 0xFF400000;
  cls.SizeStart = cls.SizeStop = 20;
  cls.MovementSpeed = 0.1f;
  host.Position = Vec3(-20, 0, 0);
  ASSERT_NE(scene.StartEffect(&cls, &host, 1, Vec3(), Vec3(), 0), nullptr);
  host.Position = Vec3(20, 0, 0);
  ASSERT_NE(scene.StartEffect(&cls, &host, 1, Vec3(), Vec3(), 0), nullptr);
  host.Position = Vec3(20, 0, 0);
  ASSERT_NE(scene.StartEffect(&cls, &host, 0, Vec3(), Vec3(), 0), nullptr);
  scene.Effect(0).active = 0;
  Image image;
  ASSERT_TRUE(screen.BeginFrame());
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kBlue, 1.0f, 0), 0);
  scene.DrawEffects(dev);
  ASSERT_TRUE(screen.EndFrame(&image));
  ExpectRgb(image, 400 - 160, 300, {0, 0, 0xFF});     // the inactive record
  ExpectRgb(image, 400 + 160, 300, {0x80, 0, 0xFF});  // two records add up there
}

}  // namespace
