// Visual objects with a real model and a real device: the model radius in the
// placement of a pitched bullet and in the health bar, and pixels of a laid-on
// grid seen from above and of a health bar seen from the front.
#include <gtest/gtest.h>

#include <cmath>

#include "media/CModelCollection.h"
#include "media/CSkinnedMesh.h"
#include "objects/CLaidOnGrid.h"
#include "objects/CVOClasses.h"
#include "objects/CVisualObject.h"
#include "tests/objects/DefTestDir.h"
#include "tests/support/HeadlessScreen.h"

namespace {

// Slack for values computed in single precision; the largest one compared with it is about 26.3,
// the base of the enemy's health bar.
constexpr float kEps = 1e-4f;
const char* const kSphere = KELVARAN_FIXTURES "/models/sphere.x";
// About 4.07, the root of 4 squared plus 0.75 squared. The lift, the bar sizes and the bar pixels
// below all follow from it, so another fixture model would change every one of them.
const float kSphereRadius = std::sqrt(16.0f + 0.5625f);  // of the fixture, in model units

constexpr uint32_t kBlue = 0xFF0000FF;

// The alpha byte is masked off in these three checks, so only the colour read back counts.
bool IsBlue(uint32_t argb) {
  return (argb & 0x00FFFFFF) == 0x0000FF;
}
bool IsBlack(uint32_t argb) {
  return (argb & 0x00FFFFFF) == 0;
}
bool IsWhite(uint32_t argb) {
  return (argb & 0x00FFFFFF) == 0xFFFFFF;
}

// The mesh is loaded without a device, as only its radius is needed here. The bullet is lifted by
// sin(0.3) x 4.07 x 2, about 2.41 units, and its pitch of 0.3 ends up as a turn about z by -0.3.
TEST(VisualObjectModel, PitchedBulletIsLiftedByItsRadius) {
  CSkinnedMesh sphere(nullptr);
  ASSERT_GE(sphere.LoadXFile(kSphere), 0);
  CVisualObject bullet;
  bullet.pMesh = &sphere;
  bullet.BulletsCount = 1;
  bullet.ScaleFactor = 2;
  bullet.Rotation.x = 0.3f;
  bullet.UpdateWorldMatrix();
  EXPECT_NEAR(bullet.MeshRadius(), kSphereRadius, kEps);
  // S(2) x Rz(-0.3) x T(0, sin(0.3) r 2, 0)
  EXPECT_NEAR(bullet.WorldMatrix.m[0][0], 2 * std::cos(0.3f), kEps);
  EXPECT_NEAR(bullet.WorldMatrix.m[0][1], -2 * std::sin(0.3f), kEps);
  EXPECT_NEAR(bullet.WorldMatrix.m[3][1], std::sin(0.3f) * kSphereRadius * 2, kEps);

  CVisualObject enemy;
  enemy.pMesh = &sphere;
  enemy.ScaleFactor = 2;
  enemy.Strength = 5;
  enemy.Position.y = 10;
  // Nothing is written to this directory, so the bar is measured with a table that holds no
  // classes.
  DefTestDir dir;
  CVOClasses none(dir.Prefix().c_str());
  const HealthBarMeasure bar = enemy.MeasureHealthBar(none);
  // The width is 0.8 of the scaled radius, 4.07 x 2 x 0.8 or about 6.5. The base lies two scaled
  // radii above the object: 10 + 2 x 8.14, about 26.3.
  EXPECT_NEAR(bar.width, kSphereRadius * 2 * 0.8f, kEps);
  EXPECT_NEAR(bar.base, 10 + 2 * 2 * kSphereRadius, kEps);
}

TEST(VisualObjectModel, ClassMeshesComeFromTheCollection) {
  DefTestDir dir;
  dir.Write("effects.def", "[e]\n");
  dir.Write("classes.def", "[Template]\n[tank]\n");
  CVOClasses classes(dir.Prefix().c_str());
  // Without a collection both the mesh and the collection pointer stay null, and the call may be
  // repeated later with a real one.
  classes.SetClassMeshes(nullptr);
  EXPECT_EQ(classes.Class(1)->pMesh, nullptr);
  EXPECT_EQ(classes.Class(1)->pMeshCollection, nullptr);

  FILE* in = fopen(kSphere, "rb");
  ASSERT_NE(in, nullptr);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
  fclose(in);
  // Neither class has a key naming a model, so the fixture is stored under the name that such
  // classes are looked up by.
  dir.Write("jib01.x", text);
  CModelCollection models;
  models.SetModelDirectory("");
  classes.SetClassMeshes(&models);
  ASSERT_NE(classes.Class(1)->pMesh, nullptr);
  // Equal pointers: the two classes share one loaded mesh instead of holding a copy each.
  EXPECT_EQ(classes.Class(0)->pMesh, classes.Class(1)->pMesh);
  EXPECT_EQ(classes.Class(1)->pMeshCollection, &models);
  // Objects made afterwards take the model with the attributes.
  CVisualObject tank;
  classes.SetDistinctAttrs2(&tank, 1);
  EXPECT_EQ(tank.pMesh, classes.Class(1)->pMesh);
  EXPECT_NEAR(tank.MeshRadius(), kSphereRadius, kEps);
}

TEST(VisualObjectDraw, LaidOnGridSeenFromAbove) {
  DefTestDir dir;
  HeadlessScreen screen(true);
  if (!screen.device()) GTEST_SKIP() << "no render device";
  RenderDevice* dev = screen.device();
  Mat4 view, proj;
  // The camera looks straight down, so its up vector has to be horizontal. With +z up, a larger z
  // lands higher in the image and a larger x further right.
  const Vec3 eye(50, 500, 50), at(50, 0, 50), up(0, 0, 1);
  dev->SetTransform(TS_VIEW, *MatLookAtLH(&view, &eye, &at, &up));
  dev->SetTransform(TS_PROJECTION, *MatOrthoOffCenterLH(&proj, -50, 50, -50, 50, 1, 1000));
  dev->SetRenderState(RS_LIGHTING, 0);

  CVisualObject o;
  o.isLaidOn = 1;
  o.ScaleFactor = 3;
  o.StartPoint = Vec3(50, 0, 50);
  o.Rotation.y = kHalfPi;
  // No class is applied to this object, so the grid that SetDistinctAttrs2 would otherwise create
  // is made by hand.
  o.pLaidOn = std::make_unique<CLaidOnGrid>(&o);
  ASSERT_TRUE(screen.BeginFrame());
  ASSERT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kBlue, 1.0f, 0), 0);
  o.DrawObject(dev, nullptr, 0.0f);
  Image image;
  ASSERT_TRUE(screen.EndFrame(&image));
  // x 35..65 and z 50..80 at 8 pixels a unit across, 6 down: pixels 280..520 by 120..300.
  EXPECT_TRUE(IsWhite(image.GetPixel(400, 200))) << std::hex << image.GetPixel(400, 200);
  // Only ten pixels inside the corner at 280,120, so a grid that is too small or shifted fails
  // here even when its middle is still covered.
  EXPECT_TRUE(IsWhite(image.GetPixel(290, 130)));
  EXPECT_TRUE(IsBlue(image.GetPixel(400, 400)));  // behind the start point
  EXPECT_TRUE(IsBlue(image.GetPixel(200, 200)));  // beside the grid
  // A new grid starts dirty and the draw has to build it. The two states after it must be back to
  // normal, or whatever is drawn next would inherit them.
  EXPECT_FALSE(o.pLaidOn->IsDirty());
  EXPECT_EQ(dev->GetRenderState(RS_ZWRITEENABLE), 1u);
  EXPECT_EQ(dev->GetRenderState(RS_ZBIAS), 0u);
}

TEST(VisualObjectDraw, HealthBarShowsForThreeSecondsAfterAHit) {
  DefTestDir dir;
  HeadlessScreen screen(true);
  if (!screen.device()) GTEST_SKIP() << "no render device";
  RenderDevice* dev = screen.device();
  dir.Write("effects.def", "[e]\n");
  dir.Write("classes.def", "[Template]\n[tank]\nStrength = 10\nisEnemy = 1\n");
  CVOClasses classes(dir.Prefix().c_str());
  // DrawObject takes no class table as an argument; the full strength of 10 that the bar is
  // measured against is reached through this global.
  gp_VOClasses = &classes;

  CSkinnedMesh sphere(dev);
  ASSERT_GE(sphere.LoadXFile(kSphere), 0);
  Mat4 view, proj;
  const Vec3 eye(0, 0, -100), at(0, 0, 0), up(0, 1, 0);
  dev->SetTransform(TS_VIEW, *MatLookAtLH(&view, &eye, &at, &up));
  dev->SetTransform(TS_PROJECTION, *MatOrthoOffCenterLH(&proj, -50, 50, -50, 50, 1, 1000));

  CVisualObject tank;
  classes.SetDistinctAttrsByName(&tank, "tank");
  // Mesh and strength are set after the class, because applying a class overwrites both. Strength
  // 5 of 10 gives the half-filled bar.
  tank.pMesh = &sphere;
  tank.Strength = 5;
  tank.LastHitTime = 20.0f;
  tank.UpdateWorldMatrix();

  // The bar is 0.8 r wide, 3 high, from 2 r up; half of it filled. 8 pixels a
  // unit across, 6 up: filled 387..400, missing 400..413, rows 233..251.
  auto draw = [&](float now, Image* image) {
    EXPECT_TRUE(screen.BeginFrame());
    EXPECT_GE(dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kBlue, 1.0f, 0), 0);
    tank.DrawObject(dev, nullptr, now);
    EXPECT_TRUE(screen.EndFrame(image));
  };
  Image shown, gone;
  // The hit was at 20.0. At 22.9 only 2.9 seconds have passed and the bar shows; at 23.0 the full
  // three are over and it is gone, so the limit itself counts as expired.
  draw(22.9f, &shown);
  draw(23.0f, &gone);
  // Cleared as soon as both frames are drawn, since the table is a local of this test and the
  // global would outlive it.
  gp_VOClasses = nullptr;
  EXPECT_TRUE(IsWhite(shown.GetPixel(392, 242))) << std::hex << shown.GetPixel(392, 242);
  EXPECT_TRUE(IsBlack(shown.GetPixel(408, 242))) << std::hex << shown.GetPixel(408, 242);
  // Row 225 is above the top of the bar at 233, which bounds its height.
  EXPECT_TRUE(IsBlue(shown.GetPixel(400, 225)));
  EXPECT_TRUE(IsBlue(gone.GetPixel(392, 242)));
  EXPECT_TRUE(IsBlue(gone.GetPixel(408, 242)));
  EXPECT_EQ(dev->GetRenderState(RS_LIGHTING), 1u);  // restored
}

}  // namespace
