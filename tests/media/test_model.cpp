// Models: key evaluation, animation length and wrap, the bounding sphere,
// skinning by two bones, and the model collection's names, limit and log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "XFileWriter.h"
#include "media/CModelCollection.h"
#include "media/CSkinnedMesh.h"

namespace {

constexpr float kEps = 1e-4f;

Vec3 Pos(float x) {
  return Vec3(x, 0, 0);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const char* kTinyModel = "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";

}  // namespace

TEST(ModelAnimation, KeysAtZeroTenTwentyEvaluatedAtTwentyFive) {
  // T = 25 wraps at the last key (20) to 5: between keys 0 and 10 at f = 0.5.
  ModelFrame frame;
  AnimationTrack track;
  track.frame = &frame;
  track.positionKeys = {{0, Pos(0)}, {10, Pos(10)}, {20, Pos(100)}};
  track.scaleKeys = {{0, Vec3(1, 1, 1)}, {10, Vec3(3, 3, 3)}, {20, Vec3(9, 9, 9)}};
  track.Evaluate(25.0f);
  EXPECT_NEAR(frame.local.m[3][0], 5.0f, kEps);  // position (0 + 10) / 2
  EXPECT_NEAR(frame.local.m[0][0], 2.0f, kEps);  // scale (1 + 3) / 2
  EXPECT_NEAR(frame.local.m[1][1], 2.0f, kEps);

  // The same times with rotation keys: the file's quaternion is taken with x, y, z negated,
  // and slerped half-way. Key 10 is the file's 90 degrees about z (w = cos 45, z = sin 45).
  const float h = std::sqrt(0.5f);
  ModelFrame turned;
  AnimationTrack rotation;
  rotation.frame = &turned;
  rotation.rotationKeys = {{0, Quat{0, 0, 0, 1}}, {10, Quat{0, 0, h, h}}, {20, Quat{0, 0, 1, 0}}};
  rotation.Evaluate(25.0f);
  // Half of -90 degrees about z in the row-vector convention: x axis goes to (cos, sin) of -45 degrees.
  EXPECT_NEAR(turned.local.m[0][0], std::cos(-kPi / 4), kEps);
  EXPECT_NEAR(turned.local.m[0][1], std::sin(-kPi / 4), kEps);
  EXPECT_NEAR(turned.local.m[3][0], 0.0f, kEps);  // no position keys: the file matrix's translation (none)

  // Times outside the keys: before the first key both ends are key 0.
  ModelFrame late;
  AnimationTrack delayed;
  delayed.frame = &late;
  delayed.positionKeys = {{10, Pos(7)}, {20, Pos(9)}};
  delayed.Evaluate(5.0f);
  EXPECT_NEAR(late.local.m[3][0], 7.0f, kEps);
}

TEST(ModelAnimation, MatrixKeysAreNotBlended) {
  ModelFrame frame;
  AnimationTrack track;
  track.frame = &frame;
  MatrixKey a, b;
  a.time = 0;
  MatTranslation(&a.value, 1, 0, 0);
  b.time = 10;
  MatTranslation(&b.value, 2, 0, 0);
  track.matrixKeys = {a, b};
  track.positionKeys = {{0, Pos(50)}, {10, Pos(60)}};  // ignored: matrix keys win
  const struct {
    float t;
    float x;
  } cases[] = {{5.0f, 1.0f}, {4.0f, 1.0f}, {5.5f, 2.0f}, {9.9f, 2.0f}, {10.0f, 1.0f}, {15.0f, 1.0f}};
  for (const auto& c : cases) {
    track.Evaluate(c.t);
    EXPECT_EQ(frame.local.m[3][0], c.x) << "t=" << c.t;
  }
}

TEST(ModelAnimation, FrameWithoutKeysKeepsItsMatrixAndPositionKeysReplaceTheFileTranslation) {
  ModelFrame frame;
  MatTranslation(&frame.file, 4, 5, 6);
  MatScaling(&frame.local, 2, 2, 2);
  AnimationTrack empty;
  empty.frame = &frame;
  empty.Evaluate(3.0f);
  EXPECT_EQ(frame.local.m[0][0], 2.0f);

  AnimationTrack scaled;
  scaled.frame = &frame;
  scaled.scaleKeys = {{0, Vec3(3, 3, 3)}};
  scaled.Evaluate(3.0f);
  EXPECT_EQ(frame.local.m[0][0], 3.0f);
  EXPECT_EQ(frame.local.m[3][1], 5.0f);  // translation of the file matrix
}

TEST(ModelAnimation, PositionOneIsPosedLikePositionZero) {
  ScratchDir dir;
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(Fixture("skin2.x").c_str()), S_OK) << model.LoadError();
  EXPECT_EQ(model.AnimationLength(), 10u);  // the first track's last matrix key
  Mat4 identity;
  model.Pose(0.0f, identity);
  const std::string atZero = DescribeModel(model);
  const Mat4 bone2AtZero = model.FindFrame("Bone2")->combined;
  model.Pose(0.6f, identity);
  EXPECT_NE(DescribeModel(model), atZero + "x");
  EXPECT_NE(model.FindFrame("Bone2")->combined.m[0][0], bone2AtZero.m[0][0]);
  model.Pose(1.0f, identity);
  EXPECT_FLOAT_EQ(model.AnimationTimeNow(), 10.0f);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(model.FindFrame("Bone2")->combined.m[i / 4][i % 4], bone2AtZero.m[i / 4][i % 4]);
  // Absurd positions fall back to the start.
  model.Pose(1e20f, identity);
  EXPECT_EQ(model.AnimationTimeNow(), 0.0f);
}

TEST(ModelAnimation, LengthWithoutMatrixKeysIsTheLongestKeyList) {
  ScratchDir dir;
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(Fixture("crate.x").c_str()), S_OK) << model.LoadError();
  EXPECT_EQ(model.AnimationLength(), 120u);
  Mat4 identity;
  model.Pose(0.25f, identity);  // T = 30: the lid half-way up between keys 0 and 60
  EXPECT_NEAR(model.FindFrame("Lid")->local.m[3][1], 2.0f, kEps);
  EXPECT_NEAR(model.FindFrame("Lid")->local.m[0][0], 0.5f, kEps);  // its scale keys
}

TEST(ModelBounds, SphereOfAHandWrittenFile) {
  // Vertices (3,0) (3,4) (3,-4) (6,0) turned 90 degrees about z and moved by (10,0,0):
  // (10,3) (6,3) (14,3) (10,6); the vertex at the mesh origin is left out.
  ScratchDir dir;
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(Fixture("sphere.x").c_str()), S_OK) << model.LoadError();
  EXPECT_NEAR(model.SphereCentre().x, 10.0f, kEps);
  EXPECT_NEAR(model.SphereCentre().y, 3.75f, kEps);
  EXPECT_NEAR(model.SphereCentre().z, 0.0f, kEps);
  EXPECT_NEAR(model.SphereRadius(), std::sqrt(16.0f + 0.5625f), kEps);
}

TEST(ModelSkinning, TwoBonesPosedAtTwoPositions) {
  ScratchDir dir;
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(Fixture("skin2.x").c_str()), S_OK) << model.LoadError();
  const ModelFrame* root = model.FindFrame("Root");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->meshes.size(), 1u);
  MeshContainer* strip = root->meshes[0].get();
  ASSERT_TRUE(strip->IsSkinned());
  EXPECT_EQ(strip->maxFaceInfluences, 2u);

  // Bone1 takes matrix keys (identity at 0, moved by (1,0,0) at 10, not blended); Bone2, 2 units
  // above it, turns by -90 degrees x f about z. Vertices: bottom pair on Bone1, top pair on Bone2,
  // middle pair half and half. The caller's world moves everything by (0,0,5).
  Mat4 world;
  MatTranslation(&world, 0, 0, 5);
  for (float position : {0.25f, 0.75f}) {
    SCOPED_TRACE(position);
    model.Pose(position, world);
    model.SkinContainer(*root, strip);
    const float f = position;
    const float angle = -kPi / 2 * f;
    const float c = std::cos(angle), s = std::sin(angle);
    const float shift = f > 0.5f ? 1.0f : 0.0f;
    auto onBone2 = [&](float x, float yAboveJoint) {
      return Vec3(x * c - yAboveJoint * s + shift, x * s + yAboveJoint * c + 2.0f, 5.0f);
    };
    ASSERT_EQ(strip->posed.size(), strip->vertices.size());
    for (size_t i = 0; i < strip->vertices.size(); ++i) {
      const Vec3 rest = strip->positions[strip->sourceVertex[i]];
      Vec3 expected;
      if (rest.y == 0.0f) {
        expected = Vec3(rest.x + shift, 0.0f, 5.0f);
      } else if (rest.y == 4.0f) {
        expected = onBone2(rest.x, 2.0f);
      } else {
        const Vec3 a(rest.x + shift, 2.0f, 5.0f), b = onBone2(rest.x, 0.0f);
        expected = (a + b) * 0.5f;
      }
      const Vec3 got = strip->posed[i].position;
      EXPECT_NEAR(got.x, expected.x, kEps) << "vertex " << i;
      EXPECT_NEAR(got.y, expected.y, kEps) << "vertex " << i;
      EXPECT_NEAR(got.z, expected.z, kEps) << "vertex " << i;
    }
  }
}

TEST(ModelSkinning, FourStrongestInfluencesKeptAndNormalised) {
  ScratchDir dir;
  std::string text =
      "xof 0302txt 0032\nFrame B0 {} Frame B1 {} Frame B2 {} Frame B3 {} Frame B4 {}\n"
      "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n";
  const float weights[] = {0.1f, 0.4f, 0.2f, 0.05f, 0.25f};
  for (int b = 0; b < 5; ++b)
    text += "SkinWeights { \"B" + std::to_string(b) + "\"; 1; 0; " + std::to_string(weights[b]) +
            "; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
  text += "}\n";
  WriteText(dir.File("m.x"), text);
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(dir.File("m.x").c_str()), S_OK) << model.LoadError();
  const BoneInfluence& in = model.Root()->meshes[0]->influences[0];
  ASSERT_EQ(in.count, 4);
  const uint16_t bones[] = {1, 4, 2, 0};  // strongest first; bone 3 (0.05) dropped
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(in.bone[k], bones[k]);
    EXPECT_NEAR(in.weight[k], weights[bones[k]] / 0.95f, 1e-5);
  }
}

TEST(ModelCollection, NameRuleAndOneLoadPerName) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("Models"));
  WriteText(dir.File("Models/jib01.x"), kTinyModel);
  WriteText(dir.File("Models/jib01"), kTinyModel);
  CModelCollection models;
  models.SetModelDirectory("Models\\");

  EXPECT_EQ(models.GetModel("jib01"), nullptr);
  EXPECT_EQ(models.GetModel("x"), nullptr);
  EXPECT_EQ(models.GetModel(""), nullptr);
  EXPECT_EQ(models.GetModelCount(), 0u);
  EXPECT_EQ(dir.Log().find("jib01"), std::string::npos);  // refused without a look at the disk

  CSkinnedMesh* first = models.GetModel("jib01.x");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(models.GetModel("jib01.x"), first);
  EXPECT_EQ(models.GetModelCount(), 1u);
  EXPECT_STREQ(first->GetName(), "jib01.x");
  EXPECT_EQ(Count(dir.Log(), "X-model loading: jib01.x ... OK"), 1u);
  // The current directory is back where it was.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.Path()));

  // A missing file is tried again, and logged again, on every lookup.
  EXPECT_EQ(models.GetModel("gone.x"), nullptr);
  EXPECT_EQ(models.GetModel("gone.x"), nullptr);
  const std::string log = dir.Log();
  EXPECT_EQ(Count(log, "X-model loading: gone.x ... FAILED"), 2u);
  EXPECT_EQ(Count(log, "failed to load Xfile"), 2u);
  EXPECT_LT(log.find("failed to load Xfile"), log.find("X-model loading: gone.x ... FAILED"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.Path()));

  models.DeleteAllMeshes();
  EXPECT_EQ(models.GetModelCount(), 0u);
  EXPECT_NE(dir.Log().find("DeleteAllMeshes()"), std::string::npos);
  EXPECT_NE(models.GetModel("jib01.x"), nullptr);  // loaded again after the purge
  EXPECT_EQ(Count(dir.Log(), "X-model loading: jib01.x ... OK"), 2u);
}

TEST(ModelCollection, TwoHundredModelsAtMost) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("Models"));
  char name[32];
  for (int i = 1; i <= static_cast<int>(kMaxModels) + 1; ++i) {
    snprintf(name, sizeof name, "m%03d.x", i);
    WriteText(dir.File(std::string("Models/") + name), kTinyModel);
  }
  CModelCollection models;
  models.SetModelDirectory("Models\\");
  for (int i = 1; i < static_cast<int>(kMaxModels); ++i) {
    snprintf(name, sizeof name, "m%03d.x", i);
    ASSERT_NE(models.GetModel(name), nullptr) << name;
  }
  EXPECT_EQ(Count(dir.Log(), "Overflow error"), 0u);
  EXPECT_NE(models.GetModel("m200.x"), nullptr);
  const std::string log = dir.Log();
  EXPECT_NE(log.find("Overflow error: maximum meshes count=200"), std::string::npos);
  EXPECT_EQ(log.find("X-model loading: m200.x ... OK"), std::string::npos);
  EXPECT_EQ(models.GetModelCount(), kMaxModels);
  EXPECT_EQ(models.GetModel("m201.x"), nullptr);
  EXPECT_EQ(models.GetModelCount(), kMaxModels);
  EXPECT_NE(models.GetModel("m005.x"), nullptr);  // held models are still found
}
