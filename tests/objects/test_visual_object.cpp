// Visual objects: placement matrices of parents and children, the laid-on grid,
// the health bar's window and fill, image sheets and release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "objects/CLaidOnGrid.h"
#include "objects/CVOClasses.h"
#include "objects/CVisualObject.h"
#include "objects/ObjectProcs.h"
#include "tests/objects/DefTestDir.h"

namespace {

// These tests set the fields of standalone objects, run one calculation and compare the result
// with numbers worked out by hand. Placement is checked through UpdateWorldMatrix, which has to
// run on a parent before its child. The laid-on grid takes its shape from the object's fields and
// its heights from a function passed in, and it is marked dirty before it is rebuilt for changed
// fields. The health bar needs class definitions as well, which its test writes to a temporary
// directory.
constexpr float kEps = 1e-4f;

// Matrices follow the row-vector convention: rows 0 to 2 hold the turned and scaled axes, row 3
// the translation.
void ExpectRow(const Mat4& m, int row, float a, float b, float c, float d) {
  EXPECT_NEAR(m.m[row][0], a, kEps) << "row " << row;
  EXPECT_NEAR(m.m[row][1], b, kEps) << "row " << row;
  EXPECT_NEAR(m.m[row][2], c, kEps) << "row " << row;
  EXPECT_NEAR(m.m[row][3], d, kEps) << "row " << row;
}

TEST(VisualObject, ParentAndChildWorldMatrices) {
  CVisualObject parent, child;
  parent.Position = Vec3(100, 10, 200);
  // JunctionY is added to the height, so the translation has y 10 + 5 = 15.
  parent.JunctionY = 5;
  parent.Rotation.y = kHalfPi;  // facing +z
  // The scale goes into WorldMatrix but not into JunctionMatrix. The child is placed through the
  // latter and keeps its own size.
  parent.ScaleFactor = 2;
  parent.RotationX = 0.0f;
  parent.pChild = &child;
  child.pParent = &parent;
  child.JunctionX = 3;
  parent.UpdateWorldMatrix();
  child.UpdateWorldMatrix();

  // Yaw a quarter turn: x goes to -z, z to x. Then the translation with the junction.
  ExpectRow(parent.JunctionMatrix, 0, 0, 0, -1, 0);
  ExpectRow(parent.JunctionMatrix, 1, 0, 1, 0, 0);
  ExpectRow(parent.JunctionMatrix, 2, 1, 0, 0, 0);
  ExpectRow(parent.JunctionMatrix, 3, 100, 15, 200, 1);
  // The scale reaches the parent's model only.
  ExpectRow(parent.WorldMatrix, 0, 0, 0, -2, 0);
  ExpectRow(parent.WorldMatrix, 1, 0, 2, 0, 0);
  ExpectRow(parent.WorldMatrix, 2, 2, 0, 0, 0);
  ExpectRow(parent.WorldMatrix, 3, 100, 15, 200, 1);
  // The child's junction offset (3, 0, 0) turns with the parent: 3 units towards -z.
  ExpectRow(child.WorldMatrix, 0, 0, 0, -1, 0);
  ExpectRow(child.WorldMatrix, 2, 1, 0, 0, 0);
  ExpectRow(child.WorldMatrix, 3, 100, 15, 197, 1);
  EXPECT_NEAR(child.WorldPosition.x, 100, kEps);
  EXPECT_NEAR(child.WorldPosition.y, 15, kEps);
  EXPECT_NEAR(child.WorldPosition.z, 197, kEps);
  EXPECT_NEAR(child.WorldYaw, 0.0f, kEps);  // own 0 - pi/2 + parent's pi/2

  // A grandchild adds the grandparent's yaw too.
  CVisualObject grand;
  child.pChild = &grand;
  grand.pParent = &child;
  grand.Rotation.y = 1.0f;
  child.Rotation.y = 0.5f;
  // The child is updated again before the grandchild, since its yaw has changed and the
  // grandchild's placement depends on it.
  child.UpdateWorldMatrix();
  grand.UpdateWorldMatrix();
  // The quarter turn is taken off once for the whole chain, not once per link: 1.0 - pi/2 + 0.5 +
  // pi/2 = 1.5.
  EXPECT_NEAR(grand.WorldYaw, 1.0f - kHalfPi + 0.5f + kHalfPi, kEps);
}

TEST(VisualObject, ModelMatrixTerms) {
  CVisualObject plain;
  plain.Position = Vec3(1, 2, 3);
  plain.UpdateWorldMatrix();
  ExpectRow(plain.WorldMatrix, 0, 1, 0, 0, 0);
  ExpectRow(plain.WorldMatrix, 1, 0, 1, 0, 0);
  ExpectRow(plain.WorldMatrix, 3, 1, 2, 3, 1);

  // A model rotation about x, then pitch of the placement: rows of Rx(a) x Rx(b) = Rx(a + b).
  CVisualObject tilted;
  tilted.RotationX = 0.25f;
  tilted.Rotation.x = 0.5f;
  tilted.UpdateWorldMatrix();
  ExpectRow(tilted.WorldMatrix, 1, 0, std::cos(0.75f), std::sin(0.75f), 0);

  // The flybysides bank: Rx(-w x 0.2356), left out in edit mode.
  CVisualObject flyer;
  // The bank depends on which movement procedure is set, so the pointer alone matters here and the
  // procedure is not called.
  flyer.MovementProc = &Movement_flybysides;
  flyer.isFlying = 1;
  flyer.WeaponLevel = -1;
  flyer.UpdateWorldMatrix();
  // A WeaponLevel of -1 turns the sign around, which makes this bank a positive angle of about
  // 0.2356.
  const float bank = 0.47123894f * 0.5f;
  ExpectRow(flyer.WorldMatrix, 1, 0, std::cos(bank), std::sin(bank), 0);
  flyer.UpdateWorldMatrix(true);
  ExpectRow(flyer.WorldMatrix, 1, 0, 1, 0, 0);

  CVisualObject hero;
  // The type code is set along with HeroTilt so that the tilt enters the matrix as a rotation
  // about x.
  hero.TypeCode = HERO_TYPE;
  hero.HeroTilt.x = 0.3f;
  hero.UpdateWorldMatrix();
  ExpectRow(hero.WorldMatrix, 1, 0, std::cos(0.3f), std::sin(0.3f), 0);
}

// A plane with different slopes along x and z. A grid that swapped the two axes would get wrong
// heights.
float Slope(const void*, float x, float z) {
  return 0.5f * x + 0.25f * z;
}

TEST(VisualObject, LaidOnGridOfAFlatObject) {
  CVisualObject o;
  o.isLaidOn = 1;
  o.ScaleFactor = 3;
  o.StartPoint = Vec3(100, 0, 200);
  o.Rotation.y = kHalfPi;
  CLaidOnGrid grid(&o);
  grid.Rebuild(Slope, nullptr);
  // A scale of 3 gives three cells of 10 units a side, and so four lines of vertices each way.
  ASSERT_EQ(grid.Columns(), 4);
  ASSERT_EQ(grid.Rows(), 4);
  EXPECT_FALSE(grid.IsDirty());
  // Facing +z: across runs along x centred on the start point, along runs 30 units on +z.
  const LaidOnVertex& first = grid.Vertex(0, 0);
  // The width of 30 is centred on the start point: 100 - 15 = 85. The length is not centred and
  // begins at z 200.
  EXPECT_NEAR(first.x, 85, kEps);
  EXPECT_NEAR(first.z, 200, kEps);
  const LaidOnVertex& last = grid.Vertex(3, 3);
  EXPECT_NEAR(last.x, 115, kEps);
  EXPECT_NEAR(last.z, 230, kEps);
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 4; ++k) {
      const LaidOnVertex& v = grid.Vertex(j, k);
      // Each vertex samples the ground at its own x and z and is raised 6 units above it.
      EXPECT_NEAR(v.y, Slope(nullptr, v.x, v.z) + 6.0f, 1e-3f);
      EXPECT_FLOAT_EQ(v.u, k / 3.0f);
      EXPECT_FLOAT_EQ(v.v, j / 3.0f);
      EXPECT_FLOAT_EQ(v.ny, 1.0f);
    }
  }
  // 3 x 3 cells with two triangles of three indices each.
  ASSERT_EQ(grid.IndexCount(), 54);
  // Vertex (j, k) has index 4j + k. The cell is split into triangles 0, 4, 1 and 1, 4, 5, which
  // share the edge from 1 to 4.
  const uint16_t firstCell[6] = {0, 4, 1, 1, 4, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grid.Indices()[i], firstCell[i]);
  EXPECT_STREQ(o.MeshFilename, "Bitmaps\\Game\\");

  // Yaw 0 turns the grid a quarter: along now runs towards -x.
  o.Rotation.y = 0.0f;
  // The yaw is a plain field and the grid does not watch it, so the change has to be announced
  // before the rebuild.
  grid.MarkDirty();
  grid.Rebuild(Slope, nullptr);
  EXPECT_NEAR(grid.Vertex(3, 0).x, 100 - 30, kEps);
  EXPECT_NEAR(grid.Vertex(3, 0).z, 200 - 15, kEps);
  EXPECT_STREQ(o.MeshFilename, "Bitmaps\\Game\\");  // the directory is put in front once
}

TEST(VisualObject, LaidOnGridsOfOneWidthShareOneIndexList) {
  // Strips two vertices wide of 9 and 4 columns, and a flat object four wide.
  CVisualObject strips[2], flat;
  for (CVisualObject* o : {&strips[0], &strips[1], &flat}) o->isLaidOn = 1;
  strips[0].isLong = strips[1].isLong = 1;
  strips[0].EndPoint = Vec3(0, 0, 95);
  strips[1].EndPoint = Vec3(0, 0, 45);
  flat.ScaleFactor = 3;
  CLaidOnGrid longer(&strips[0]), shorter(&strips[1]), square(&flat);
  for (CLaidOnGrid* g : {&longer, &shorter, &square}) g->Rebuild(Slope, nullptr);
  ASSERT_EQ(shorter.Columns(), 4);
  EXPECT_EQ(shorter.Indices(), longer.Indices())
      << "the shorter strip draws the start of the longer one's list";
  EXPECT_NE(square.Indices(), longer.Indices());
  // Every cell of the shorter strip, as its own list would have it.
  for (int j = 0; j < 3; ++j) {
    const int at = 6 * j, k = 2 * j;
    const uint16_t cell[6] = {uint16_t(k),     uint16_t(k + 2), uint16_t(k + 1),
                              uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 3)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shorter.Indices()[at + i], cell[i]) << j << "," << i;
  }
}

TEST(VisualObject, LaidOnGridOfALongStrip) {
  CVisualObject o;
  o.isLaidOn = 1;
  o.isLong = 1;
  o.StartPoint = Vec3(50, 0, 0);
  // A length of 95 with cells of 10 gives floor(9.5) = 9 columns, at z 0 to 80.
  o.EndPoint = Vec3(50, 0, 95);
  CLaidOnGrid grid(&o);
  grid.Rebuild(Slope, nullptr);
  ASSERT_EQ(grid.Columns(), 9);
  ASSERT_EQ(grid.Rows(), 2);
  // Square repeats of the image along the strip, every other one mirrored.
  const float repeatV[9] = {0, 0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0};
  for (int j = 0; j < 9; ++j) {
    EXPECT_NEAR(grid.Vertex(j, 0).x, 45, kEps);
    EXPECT_NEAR(grid.Vertex(j, 1).x, 55, kEps);
    EXPECT_NEAR(grid.Vertex(j, 0).z, 10.0f * j, kEps);
    EXPECT_NEAR(grid.Vertex(j, 0).y, Slope(nullptr, 45, 10.0f * j) + 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(grid.Vertex(j, 0).v, repeatV[j]) << j;
  }
  o.isLongTextured = 1;
  grid.MarkDirty();
  grid.Rebuild(Slope, nullptr);
  // The image is now stretched once over the strip: v runs from 0 at the first column to 8 / 8 = 1
  // at the last.
  for (int j = 0; j < 9; ++j) EXPECT_FLOAT_EQ(grid.Vertex(j, 1).v, j / 8.0f);

  // No length: floor(s + 1) columns.
  o.EndPoint = o.StartPoint;
  o.ScaleFactor = 2;
  grid.MarkDirty();
  grid.Rebuild(Slope, nullptr);
  // floor(2 + 1) = 3.
  EXPECT_EQ(grid.Columns(), 3);
  EXPECT_EQ(grid.Rows(), 3);
}

TEST(VisualObject, LaidOnGridResizedToAShapeWithMoreCellsKeepsItsIndicesInside) {
  // A strip of 10 x 2 vertices (9 cells), then one of 4 x 5: as many vertices, 12 cells.
  CVisualObject o;
  o.isLaidOn = 1;
  o.isLong = 1;
  o.ScaleFactor = 1;
  o.StartPoint = Vec3(50, 0, 0);
  o.EndPoint = Vec3(50, 0, 100);
  CLaidOnGrid grid(&o);
  grid.Rebuild(Slope, nullptr);
  ASSERT_EQ(grid.VertexCount(), 20);
  ASSERT_EQ(grid.IndexCount(), 54);
  o.ScaleFactor = 4;
  o.EndPoint = Vec3(50, 0, 40);
  grid.MarkDirty();
  grid.Rebuild(Slope, nullptr);
  ASSERT_EQ(grid.Columns(), 4);
  ASSERT_EQ(grid.Rows(), 5);
  ASSERT_EQ(grid.IndexCount(), 72);
  // Every cell's indices were written into the array (the sanitizer build sees any write past it).
  const uint16_t lastCell[6] = {13, 18, 14, 14, 18, 19};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grid.Indices()[66 + i], lastCell[i]);
  for (int i = 0; i < grid.IndexCount(); ++i) EXPECT_LT(grid.Indices()[i], grid.VertexCount());
}

TEST(VisualObject, LaidOnGridBelowOneCellStaysFinite) {
  CVisualObject o;
  o.isLaidOn = 1;
  // floor(0.5 + 1) would give a single line, and texture coordinates divide by the number of lines
  // minus one. A minimum of two lines keeps them finite.
  o.ScaleFactor = 0.5f;
  CLaidOnGrid grid(&o);
  // The grid can also be rebuilt without a height function.
  grid.Rebuild(nullptr, nullptr);
  ASSERT_EQ(grid.Rows(), 2);
  ASSERT_EQ(grid.Columns(), 2);
  for (int i = 0; i < grid.VertexCount(); ++i) {
    EXPECT_TRUE(std::isfinite(grid.Vertices()[i].u));
    EXPECT_TRUE(std::isfinite(grid.Vertices()[i].v));
  }
}

TEST(VisualObject, HealthBarWindow) {
  CVisualObject o;
  o.isEnemy = 1;
  o.Strength = 5;
  o.LastHitTime = 10.0f;
  EXPECT_TRUE(o.HealthBarVisible(12.9f));
  // The window is 3 s long and excludes its end: a hit at 10 shows the bar at 12.9 but no longer
  // at 13.
  EXPECT_FALSE(o.HealthBarVisible(13.0f));
  EXPECT_TRUE(o.HealthBarVisible(10.0f));
  // From here one condition fails at a time, and the others are restored before the next check.
  o.Strength = 0;
  EXPECT_FALSE(o.HealthBarVisible(11.0f));
  o.Strength = 5;
  o.isEnemy = 0;
  EXPECT_FALSE(o.HealthBarVisible(11.0f));
  o.isEnemy = 1;
  o.LastHitTime = 0.0f;  // never hit
  EXPECT_FALSE(o.HealthBarVisible(1.0f));
}

TEST(VisualObject, HealthBarOfAMultiStageEnemy) {
  DefTestDir dir;
  dir.Write("effects.def", "[e]\n");
  dir.Write("classes.def",
            "[Template]\n"
            "isEnemy = 1\n"
            "[boss_d1]\n"
            "Strength = 30\n"
            "[boss_d2]\n"
            "Strength = 50\n"
            "Destroyed2Class = boss_d1\n"
            "[boss_d3]\n"
            "Strength = 100\n"
            "Destroyed2Class = boss_d2\n"
            "[loop_d2]\n"
            "Strength = 10\n"
            "[loop_d1]\n"
            "Strength = 10\n"
            "Destroyed2Class = loop_d2\n"
            "[tank]\n"
            "Strength = 40\n");
  CVOClasses classes(dir.Prefix().c_str());
  CVisualObject boss;
  classes.SetDistinctAttrsByName(&boss, "boss_d3");
  boss.Strength = 60;
  boss.Position.y = 7;
  HealthBarMeasure bar = boss.MeasureHealthBar(classes);
  EXPECT_FLOAT_EQ(bar.remaining, 60 + 50 + 30);
  EXPECT_FLOAT_EQ(bar.full, 100 + 50 + 30);
  EXPECT_FLOAT_EQ(bar.base, 7.0f);  // no model radius here

  // Every stage shows its strength and what follows against all three: full at the start, and the
  // bar never jumps up when one stage turns into the next.
  struct Stage {
    const char* name;
    float strength;
    float remaining;
  };
  for (const Stage& s : {Stage{"boss_d3", 100, 180}, Stage{"boss_d3", 0.5f, 80.5f}, Stage{"boss_d2", 50, 80},
                         Stage{"boss_d2", 10, 40}, Stage{"boss_d1", 30, 30}, Stage{"boss_d1", 1, 1}}) {
    CVisualObject stage;
    classes.SetDistinctAttrsByName(&stage, s.name);
    stage.Strength = s.strength;
    bar = stage.MeasureHealthBar(classes);
    EXPECT_FLOAT_EQ(bar.remaining, s.remaining) << s.name << " " << s.strength;
    EXPECT_FLOAT_EQ(bar.full, 180) << s.name;
  }

  // Destroyed2Class chains that loop are walked a bounded number of times.
  CVisualObject looped;
  classes.SetDistinctAttrsByName(&looped, "loop_d2");
  classes.Class(classes.getClassID("loop_d2"))->Destroyed2Class =
      static_cast<int16_t>(classes.getClassID("loop_d1"));
  classes.SetDistinctAttrsByName(&looped, "loop_d2");
  bar = looped.MeasureHealthBar(classes);
  EXPECT_GT(bar.remaining, 10.0f);
  EXPECT_LT(bar.remaining, 10.0f * (classes.Count() + 2));

  CVisualObject tank;
  classes.SetDistinctAttrsByName(&tank, "tank");
  tank.Strength = 10;
  bar = tank.MeasureHealthBar(classes);
  EXPECT_FLOAT_EQ(bar.remaining, 10);
  EXPECT_FLOAT_EQ(bar.full, 40);
}

TEST(VisualObject, ImageSheetFromTheName) {
  struct Case {
    const char* name;
    int side;
  };
  // The side is the number after the underscore. Without an underscore, as in 2.png, or without a
  // number after it, as in a_x.png, the image counts as one frame.
  const Case cases[] = {{"fire_4.png", 4}, {"fire.png", 1}, {"_2.png", 2}, {"a_x.png", 1}, {"2.png", 1}};
  for (const Case& c : cases) {
    CVisualObject o;
    o.SetMeshFilename(c.name);
    EXPECT_EQ(o.ImageSheetSide(), c.side) << c.name;
  }
  CVisualObject fire;
  fire.SetMeshFilename("fire_4.png");
  const float phases[] = {0.0f, 0.3f, 0.99f, 1.0f};
  // A side of 4 gives 16 frames: 0.3 x 16 = 4.8 is cut to 4, and 0.99 gives 15. Phase 1.0 would
  // give 16 and is held at the last frame.
  const int frames[] = {0, 4, 15, 15};
  for (int i = 0; i < 4; ++i) {
    fire.AnimPhase = phases[i];
    EXPECT_EQ(fire.ImageFrame(), frames[i]) << phases[i];
  }
  CVisualObject still;
  still.SetMeshFilename("fire.png");
  still.AnimPhase = 0.7f;
  // A single image has only frame 0, whatever the phase.
  EXPECT_EQ(still.ImageFrame(), 0);
}

TEST(VisualObject, InitialValuesCommandsAndNames) {
  CVisualObject o;
  EXPECT_EQ(o.ClassID, -1);
  EXPECT_EQ(o.isStatic, 1);
  EXPECT_FLOAT_EQ(o.Damage, -1.0f);
  EXPECT_FLOAT_EQ(o.LastFireTime, -1000.0f);
  EXPECT_EQ(o.Orientation, ORIENT_SURFACE);
  EXPECT_EQ(o.ProcState.state, -1);
  o.SetCommand(CMD_DOWN);
  // Commands outside the range are ignored and do not write beyond the flags.
  o.SetCommand(8);
  o.SetCommand(-1);
  EXPECT_EQ(o.Commands[CMD_DOWN], 1u);
  for (int i = 0; i < CMD_DOWN; ++i) EXPECT_EQ(o.Commands[i], 0u);
  const std::string longName(100, 'm');
  o.SetMeshFilename(longName.c_str());
  // Names are cut to 79 characters, which leaves room for the terminator in 80.
  EXPECT_EQ(std::string(o.MeshFilename), longName.substr(0, 79));
}

}  // namespace
