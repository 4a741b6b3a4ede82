// Models drawn through the render device, headless: the material rule read
// back from pixels, states restored after each subset, and a lit, textured,
// animated crate written as a screenshot (build/screenshots/model_crate_*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "XFileWriter.h"
#include "foundation/Log.h"
#include "media/CModelCollection.h"
#include "media/CSkinnedMesh.h"
#include "media/CSpriteManager.h"
#include "platform/Image.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/PixelCheck.h"

namespace {

// A unit square in the z = 0 plane facing a viewer at -z (clockwise as seen), with a given diffuse
// colour, placed by its frame at x.
std::string Square(const char* name, float x, const char* diffuse) {
  char text[1024];
  snprintf(text, sizeof text,
           "Frame %s { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %f,0,0,1;; }\n"
           " Mesh { 4; -0.5;0.5;0;, 0.5;0.5;0;, 0.5;-0.5;0;, -0.5;-0.5;0;; 1; 4;0,1,2,3;;\n"
           "  MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; }\n"
           "  MeshMaterialList { 1; 1; 0;; Material { %s;1.0;; 0.0; 0;0;0;; 0;0;0;; } } } }\n",
           name, x, diffuse);
  return text;
}

class ModelDrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    ASSERT_TRUE(screen_.ok());
    ASSERT_NE(screen_.device(), nullptr);
    device_ = screen_.device();
    std::filesystem::create_directory(dir_.File("Models"));
  }

  Image Back() {
    Image image;
    EXPECT_GE(device_->ReadBackBuffer(&image), 0);
    return image;
  }

  ScratchDir dir_;
  HeadlessScreen screen_{true, kWidth, kHeight};  // window and device, bound to the sprite manager
  RenderDevice* device_ = nullptr;
};

}  // namespace

TEST_F(ModelDrawTest, MaterialRuleWhiteUnlitGreyAdditiveOthersLit) {
  // Three squares left to right: white (drawn unlit), mid-grey (added to the background),
  // red-brown (lit). One white light shines straight at them; no ambient.
  WriteText(dir_.File("Models/squares.x"), "xof 0302txt 0032\n" + Square("White", -1.5f, "1.0;1.0;1.0") +
                                               Square("Grey", 0.0f, "0.5;0.5;0.5") +
                                               Square("Brown", 1.5f, "0.8;0.2;0.2"));
  CModelCollection models;
  models.SetDevice(device_);
  models.SetModelDirectory("Models\\");
  CSkinnedMesh* model = models.GetModel("squares.x");
  ASSERT_NE(model, nullptr);

  RenderDevice* dev = device_;
  Mat4 view, projection, world;
  MatOrthoOffCenterLH(&projection, -2.25f, 2.25f, -1.6875f, 1.6875f, -10.0f, 10.0f);  // 4.5 x 3.375 units
  dev->SetTransform(TS_VIEW, view);
  dev->SetTransform(TS_PROJECTION, projection);
  dev->SetTransform(TS_WORLD, world);
  Light light;
  light.type = LightType::Directional;
  light.diffuse = {1, 1, 1, 0};
  light.direction = Vec3(0, 0, 1);
  dev->SetLight(0, light);
  dev->LightEnable(0, true);
  dev->SetRenderState(RS_AMBIENT, 0);
  dev->SetRenderState(RS_CULLMODE, CULL_CCW);
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000C8, 1.0f, 0), 0);  // blue 200
  ASSERT_GE(dev->BeginScene(), 0);
  ASSERT_GE(model->RenderObject(0.0f), 0);
  ASSERT_GE(dev->EndScene(), 0);
  const Image image = Back();

  // Square centres: x = -1.5, 0, 1.5 units -> pixels 320 * (x + 2.25) / 4.5.
  ExpectRgb(image, 53, 120, {255, 255, 255});   // white, lighting off
  ExpectRgb(image, 160, 120, {128, 128, 255});  // 0.5 lit grey + blue 200 (saturates)
  ExpectRgb(image, 267, 120, {204, 51, 51});    // 0.8, 0.2, 0.2 of a full light
  ExpectRgb(image, 160, 20, {0, 0, 200}, 0);    // background above the squares
  // Every state the material rule changed is back.
  EXPECT_EQ(dev->GetRenderState(RS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(dev->GetRenderState(RS_ZWRITEENABLE), 1u);
  EXPECT_EQ(dev->GetRenderState(RS_LIGHTING), 1u);
  EXPECT_EQ(dev->GetRenderState(RS_SRCBLEND), static_cast<uint32_t>(BLEND_ONE));
  EXPECT_EQ(dev->GetRenderState(RS_DESTBLEND), static_cast<uint32_t>(BLEND_ZERO));
}

TEST_F(ModelDrawTest, SkinnedStripFollowsItsBonesOnScreen) {
  // skin2.x at position 0.75: the top pair of vertices (y = 4) swings to the right of the joint.
  std::filesystem::copy_file(Fixture("skin2.x"), dir_.File("Models/skin2.x"));
  CModelCollection models;
  models.SetDevice(device_);
  models.SetModelDirectory("Models\\");
  CSkinnedMesh* model = models.GetModel("skin2.x");
  ASSERT_NE(model, nullptr);
  RenderDevice* dev = device_;
  Mat4 identity, projection;
  MatOrthoOffCenterLH(&projection, -4.0f, 6.0f, -1.5f, 6.0f, -10.0f,
                      10.0f);  // 10 x 7.5 units, 32 px per unit
  dev->SetTransform(TS_VIEW, identity);
  dev->SetTransform(TS_PROJECTION, projection);
  dev->SetTransform(TS_WORLD, identity);
  dev->SetRenderState(RS_LIGHTING, 0);
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);
  for (float position : {0.25f, 0.75f}) {
    SCOPED_TRACE(position);
    ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), 0);
    ASSERT_GE(model->RenderObject(position), 0);
    const Image image = Back();
    // Pixel of a model point: x -> 32 (x + 4), y -> 32 (6 - y).
    auto lit = [&](float x, float y) {
      const Rgb c = At(image, int(32 * (x + 4)), int(32 * (6 - y)));
      return c.r + c.g + c.b > 0;
    };
    // The bottom of the strip follows Bone1, moved by one unit to the right at 0.75.
    const float shift = position > 0.5f ? 1.0f : 0.0f;
    EXPECT_TRUE(lit(0.0f + shift, 0.5f));
    EXPECT_EQ(lit(-0.8f, 0.5f), shift == 0.0f);
    // The top end turns by -90 degrees x position about the joint at (shift, 2).
    const float angle = -kPi / 2 * position;
    const float tipX = shift + (-std::sin(angle)) * 1.7f, tipY = 2.0f + std::cos(angle) * 1.7f;
    EXPECT_TRUE(lit(tipX, tipY));
    EXPECT_FALSE(lit(shift, 3.8f) && position > 0.5f);  // no longer straight up
  }
}

TEST_F(ModelDrawTest, LitTexturedAnimatedCrateScreenshot) {
  std::filesystem::copy_file(Fixture("crate.x"), dir_.File("Models/crate.x"));
  std::filesystem::create_directory(dir_.File("Models/skins"));
  std::filesystem::copy_file(Fixture("skins/crate.png"), dir_.File("Models/skins/crate.png"));
  CModelCollection models;
  models.SetDevice(device_);
  models.SetModelDirectory("Models\\");
  CSkinnedMesh* model = models.GetModel("crate.x");
  ASSERT_NE(model, nullptr);
  // The material's texture, named with a backslash, was found in the model directory.
  const MeshContainer& box = *model->FindFrame("Crate")->meshes[0];
  ASSERT_NE(box.textures[0], nullptr);
  EXPECT_EQ(box.textures[1], nullptr);

  RenderDevice* dev = device_;
  Mat4 view, projection, world;
  const Vec3 eye(0, 3.5f, -6.5f), at(0, 0.6f, 0), up(0, 1, 0);
  MatLookAtLH(&view, &eye, &at, &up);
  MatPerspectiveFovLH(&projection, kPi / 4, float(kWidth) / kHeight, 0.5f, 50.0f);
  dev->SetTransform(TS_VIEW, view);
  dev->SetTransform(TS_PROJECTION, projection);
  g_SpriteManager.SetupLights(1.0f);
  dev->SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
  dev->SetTextureStageState(0, TSS_MAGFILTER, TEXF_POINT);

  const std::string shots = std::string(KELVARAN_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(shots);
  std::set<uint32_t> firstColours;
  Image first;
  for (float position : {0.1f, 0.2f}) {
    ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF203040, 1.0f, 0), 0);
    ASSERT_GE(dev->BeginScene(), 0);
    MatRotationY(&world, 0.4f);
    dev->SetTransform(TS_WORLD, world);
    ASSERT_GE(model->RenderObject(position), 0);
    ASSERT_GE(dev->EndScene(), 0);
    ASSERT_GE(dev->Present(), 0);
    char name[64];
    snprintf(name, sizeof name, "/model_crate_%.1f.png", position);
    ASSERT_GE(dev->SaveScreenshot((shots + name).c_str()), 0);

    const Image image = Back();
    // The crate covers the centre of the picture, in many shades (texture and lighting).
    std::set<uint32_t> colours;
    int covered = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t p = image.GetPixel(x, y) & 0xFFFFFF;
        if (p != 0x203040) {
          ++covered;
          colours.insert(p);
        }
      }
    EXPECT_NE(image.GetPixel(kWidth / 2, kHeight / 2 + 10) & 0xFFFFFF, 0x203040u);
    EXPECT_GT(covered, kWidth * kHeight / 10);
    EXPECT_GT(colours.size(), 20u);
    if (first.Empty()) {
      first = image;
    } else {
      // Animated: the crate turned and the roof moved between the two positions.
      int differing = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differing += first.GetPixel(x, y) != image.GetPixel(x, y);
      EXPECT_GT(differing, kWidth * kHeight / 20);
    }
  }
}

TEST(ModelDraw, RenderObjectWithoutATransformLogsAndDrawsNothing) {
  ScratchDir dir;
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(Fixture("sphere.x").c_str()), S_OK);
  EXPECT_LT(model.RenderObject(0.5f), 0);
  EXPECT_NE(dir.Log().find("CSkinnedMesh::RenderObject(): 'GetTransform()' failed."), std::string::npos);
}

TEST_F(ModelDrawTest, MeshBeyondSixteenBitIndicesStillDraws) {
  // 22,000 separate, overlapping triangles (66,000 vertices) covering a band across the screen.
  std::string text = "xof 0302txt 0032\nMesh Big {\n66000;\n";
  constexpr int kTriangles = 22000;
  char line[96];
  for (int i = 0; i < kTriangles; ++i) {
    const float x0 = -1.0f + 1.7f * i / kTriangles, x1 = x0 + 0.3f;
    snprintf(line, sizeof line, "%f;0.5;0.5;, %f;0.5;0.5;, %f;-0.5;0.5;%s\n", x0, x1, x0,
             i + 1 < kTriangles ? "," : ";");
    text += line;
  }
  text += std::to_string(kTriangles) + ";\n";
  for (int i = 0; i < kTriangles; ++i) {
    snprintf(line, sizeof line, "3;%d,%d,%d;%s\n", 3 * i, 3 * i + 1, 3 * i + 2,
             i + 1 < kTriangles ? "," : ";");
    text += line;
  }
  text += "MeshMaterialList { 1; 1; 0;; Material { 1.0;1.0;1.0;1.0;; 0.0; 0;0;0;; 0;0;0;; } }\n}\n";
  WriteText(dir_.File("Models/big.x"), text);
  CModelCollection models;
  models.SetDevice(device_);
  models.SetModelDirectory("Models\\");
  CSkinnedMesh* model = models.GetModel("big.x");
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->Root()->meshes[0]->indices16.empty());
  RenderDevice* dev = device_;
  Mat4 identity;
  dev->SetTransform(TS_VIEW, identity);
  dev->SetTransform(TS_PROJECTION, identity);
  dev->SetTransform(TS_WORLD, identity);
  dev->SetRenderState(RS_CULLMODE, CULL_NONE);
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), 0);
  ASSERT_GE(model->RenderObject(0.0f), 0);
  const Image image = Back();
  // White (unlit) across the band, from the left edge to where the last triangles end (x = 0.9).
  for (int x : {2, kWidth / 3, kWidth / 2, kWidth * 9 / 10})
    ExpectRgb(image, x, kHeight / 2 - 20, {255, 255, 255});
  ExpectRgb(image, kWidth / 2, 10, {0, 0, 0}, 0);
}
