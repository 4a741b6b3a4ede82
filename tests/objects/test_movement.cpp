// The motion step and the aiming helpers at a fixed time step: commands and the
// displacement they give, the orientation rules over the ground, walkers' slope
// speed, strides and animation phase, turning, and the one start of the life effects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/CEffectScene.h"
#include "effects/EffectProcs.h"
#include "objects/Movement.h"
#include "platform/Clock.h"
#include "tests/fixtures/levels/HeightMapWriter.h"
#include "tests/objects/MovementWorld.h"
#include "tests/support/TempDir.h"

using movement_world::World;

namespace {

// The tests here place objects in a World, raise command flags, run MoveObject for one or more
// steps and compare position, yaw, stride and phase with worked values. A step consumes the flags,
// so a test that needs continued motion sets its command again before each call. A null landscape
// stands for flat ground at the off-map height, which lets a case choose slope or height by its
// own numbers. The angle helpers are tested alone, then TurnTowards and MoveObject run together:
// one raises the turn flag, the other carries it out.
constexpr float kEps = 1e-3f;
constexpr float kDt = 0.02f;

// Forward is the direction (-cos yaw, sin yaw) in x and z, so yaw 0 faces -x and yaw pi/2 faces
// +z. At speed 100 one step of 0.02 s covers 2 units.
struct CommandCase {
  const char* name;
  int command;
  float yaw;
  Vec3 move;  // expected displacement at speed 100 over kDt
};

class MotionStep : public World {};

TEST_F(MotionStep, CommandsMoveAFlyerByTheTable) {
  const CommandCase cases[] = {
      {"forward at +z", CMD_FORWARD, kHalfPi, Vec3(0, 0, 2)},
      {"forward at yaw 0 goes -x", CMD_FORWARD, 0.0f, Vec3(-2, 0, 0)},
      {"backward at +z", CMD_BACKWARD, kHalfPi, Vec3(0, 0, -2)},
      {"left ignores the heading", CMD_LEFT, kPi / 4, Vec3(-2, 0, 0)},
      {"right ignores the heading", CMD_RIGHT, kPi / 4, Vec3(2, 0, 0)},
      {"up moves nothing", CMD_UP, 0.0f, Vec3(0, 0, 0)},
      {"down moves nothing", CMD_DOWN, 0.0f, Vec3(0, 0, 0)},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    CVisualObject* o = Add("Flyer", Vec3(500, 300, 500));
    o->Rotation.y = c.yaw;
    o->SetCommand(c.command);
    ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
    EXPECT_NEAR(o->Position.x, 500 + c.move.x, kEps);
    EXPECT_NEAR(o->Position.y, 300 + c.move.y, kEps);
    EXPECT_NEAR(o->Position.z, 500 + c.move.z, kEps);
    // Flags are cleared even for up and down, which move nothing here. A flag left standing would
    // act again on the next step without a new command.
    for (uint32_t flag : o->Commands) EXPECT_EQ(flag, 0u);
  }
}

TEST_F(MotionStep, TurnCommandsTurnAtThreeAndAHalfRadiansASecond) {
  CVisualObject* o = Add("Flyer", Vec3(500, 300, 500));
  o->Rotation.y = 1.0f;
  o->SetCommand(CMD_TURN_POS);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  // 3.5 radians a second over 0.02 s is 0.07, so yaw goes from 1.0 to 1.07 while PrevYaw keeps the
  // value from before the step.
  EXPECT_NEAR(o->Rotation.y, 1.07f, 1e-5f);
  EXPECT_FLOAT_EQ(o->PrevYaw, 1.0f);
  // Both flags: the negative turn wins; the result wraps into [0, 2 pi).
  o->Rotation.y = 0.01f;
  o->SetCommand(CMD_TURN_POS);
  o->SetCommand(CMD_TURN_NEG);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  // 0.01 - 0.07 = -0.06, which wraps to 2 pi - 0.06.
  EXPECT_NEAR(o->Rotation.y, kTwoPi - 0.06f, 1e-5f);
  // The positive flag lost to the negative one but is consumed all the same, so it cannot turn the
  // object a frame later.
  EXPECT_EQ(o->Commands[CMD_TURN_POS], 0u);
}

TEST_F(MotionStep, ZeroSpeedKeepsPositionAndTheLastStrideFraction) {
  CVisualObject* o = Add("Flyer", Vec3(500, 300, 500));
  // The stride start lies 3 units behind the object. The first step adds 2, which makes 5.
  o->StridePoint = Vec3(500, 300, 497);
  o->SetCommand(CMD_FORWARD);
  o->Rotation.y = kHalfPi;
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_NEAR(o->StrideFraction, 0.5f, kEps);  // 5 units of a 10-unit stride
  o->MovementSpeed = 0;
  o->SetCommand(CMD_FORWARD);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_NEAR(o->Position.z, 502, kEps);
  // With no speed there is no new stride to measure, so the phase comes from the fraction of 0.5
  // kept from the step before.
  EXPECT_NEAR(o->AnimPhase, 0.5f, kEps);
}

TEST_F(MotionStep, UpAloneAnimatesFromTheStrideFraction) {
  CVisualObject* o = Add("Flyer", Vec3(500, 300, 500));
  o->StridePoint = Vec3(500, 300, 497);
  o->SetCommand(CMD_UP);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_NEAR(o->Position.y, 300, kEps);
  // Up moves nothing, yet the stride is still measured: 500 - 497 = 3 units of a 10-unit stride.
  EXPECT_NEAR(o->StrideFraction, 0.3f, kEps);
  EXPECT_NEAR(o->AnimPhase, 0.3f, kEps);
}

TEST_F(MotionStep, StridesRestartAfterOneAnimationLengthAndBackwardRunsThePhaseBack) {
  CVisualObject* o = Add("Flyer", Vec3(500, 300, 500));  // 2 units a frame, stride 10
  o->Rotation.y = kHalfPi;
  // The fifth step ends exactly 10 units from the stride start and still shows phase 1.0, so the
  // restart needs a distance beyond the stride length and not merely equal to it.
  for (int k = 1; k <= 5; ++k) {
    o->SetCommand(CMD_FORWARD);
    ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
    EXPECT_NEAR(o->AnimPhase, 0.2f * float(k), kEps);
  }
  o->SetCommand(CMD_FORWARD);  // 12 units from the stride start: it restarts at the step's start
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_NEAR(o->StridePoint.z, 510, kEps);
  EXPECT_NEAR(o->AnimPhase, 0.0f, kEps);  // 1.2 is past the end of the cycle
  // The step goes from z 512 back to 510, which is the new stride start, so the distance is 0. The
  // next one reaches 508: 2 units, phase 1 - 0.2 = 0.8.
  o->SetCommand(CMD_BACKWARD);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_NEAR(o->AnimPhase, 1.0f, kEps);  // back at the stride start: 1 - 0
  o->SetCommand(CMD_BACKWARD);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_NEAR(o->AnimPhase, 0.8f, kEps);
}

TEST_F(MotionStep, StaticObjectsAndTheHeroAnimateByTime) {
  CVisualObject* rock = Add("Rock", Vec3(500, 0, 500));
  rock->AnimationSpeed = 4;
  game->now = 9.0f;
  // The phase is the fractional part of game time over AnimationSpeed: 9 / 4 = 2.25 gives 0.25.
  // The step length plays no part in it.
  ASSERT_EQ(MoveObject(rock, kDt, nullptr, false), 1);
  EXPECT_NEAR(rock->AnimPhase, 0.25f, kEps);
  rock->AnimationSpeed = 0;  // no cycle length: the phase stays
  ASSERT_EQ(MoveObject(rock, kDt, nullptr, false), 1);
  EXPECT_NEAR(rock->AnimPhase, 0.25f, kEps);
}

TEST_F(MotionStep, MovingWithoutAnAnimationLengthHasNoStride) {
  CVisualObject* o = Add("Flyer", Vec3(500, 300, 500));
  o->AnimationSpeed = 0;
  o->Rotation.y = kHalfPi;
  o->SetCommand(CMD_FORWARD);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  // An AnimationSpeed of 0 leaves no stride length to divide by. Fraction and phase are then 0,
  // while the movement itself goes on as usual.
  EXPECT_FLOAT_EQ(o->StrideFraction, 0.0f);
  EXPECT_FLOAT_EQ(o->AnimPhase, 0.0f);
  EXPECT_NEAR(o->Position.z, 502, kEps);
}

TEST_F(MotionStep, FlyingSurfaceObjectsKeepTheirHeightOverTheGround) {
  CVisualObject* o = Add("Transport", Vec3(500, 0, 500));
  // The object starts at y 0 and reaches flying height in a single step, so the height is set
  // outright and not approached.
  o->SetCommand(CMD_RIGHT);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);  // off the map: ground 71.6
  EXPECT_NEAR(o->Position.y, kFlyingHeight, kEps);

  // A map whose ground lies well above 71.6 gives ground + 175.
  ASSERT_TRUE(WriteHeightMap(dir.File("high.bmp"), 16, 16, [](int, int) { return uint8_t(250); }));
  CLandscape land;
  ASSERT_EQ(land.LoadMap(nullptr, 16, 16, "", "high.bmp"), 1);
  const float g = land.GetGroundHeight(200, 200);
  // The ground must be clearly above the off-map height here, or the check below could not tell
  // the two height rules apart.
  ASSERT_GT(g, 100.0f);
  o->Position = Vec3(200, 0, 200);
  // Up gives no displacement, so the object stays at (200, 200), the point where g was sampled.
  o->SetCommand(CMD_UP);
  ASSERT_EQ(MoveObject(o, kDt, &land, false), 1);
  EXPECT_NEAR(o->Position.y, g + 175.0f, kEps);
}

TEST_F(MotionStep, WalkersFollowTheGround) {
  // Brightness rises in both directions, so the ground slopes along x and along z. The largest
  // value is 20 + 6 x 15 + 31 = 141, which fits a byte.
  ASSERT_TRUE(
      WriteHeightMap(dir.File("slope.bmp"), 16, 32, [](int i, int j) { return uint8_t(20 + 6 * i + j); }));
  CLandscape land;
  ASSERT_EQ(land.LoadMap(nullptr, 16, 32, "", "slope.bmp"), 1);
  CVisualObject* o = Add("Walker", Vec3(100, 0, 100));
  // Position and stride start are both put on the ground. A gap between them would count as a
  // slope and change the speed of the first step.
  o->Position.y = o->StridePoint.y = land.GetGroundHeight(100, 100);
  o->Rotation.y = kHalfPi;
  for (int k = 0; k < 50; ++k) {
    o->SetCommand(CMD_FORWARD);
    ASSERT_EQ(MoveObject(o, kDt, &land, false), 1);
    // The expected height is sampled at the place reached, so the step must look up the ground
    // after moving in x and z.
    EXPECT_NEAR(o->Position.y, land.GetGroundHeight(o->Position.x, o->Position.z), kEps);
  }
  EXPECT_NEAR(o->Position.x, 100, kEps);
  // Only progress is checked, because the slope alters the speed and the distance is not simply 50
  // steps at full speed.
  EXPECT_GT(o->Position.z, 100.0f);
}

TEST_F(MotionStep, WalkersSlowDownUphillAndSpeedUpDownhill) {
  struct SlopeCase {
    const char* name;
    float strideY;  // height of the stride start against the ground at the next step
    float speed;    // expected, for MovementSpeed 20
  };
  // The rise from the stride start is taken off the speed: 20 - 10 = 10, and 20 + 5 = 25 going
  // down. Beyond 0.9 x 20 = 18 either way a fixed result applies, so a rise of 30 gives 2 and a
  // drop of 18.5 gives 40.
  const SlopeCase cases[] = {
      {"level", kOffMapHeight, 20},
      {"up half a speed: half speed", kOffMapHeight - 10, 10},
      {"up more than 0.9 speed: a tenth", kOffMapHeight - 30, 2},
      {"down 5: speed + 5", kOffMapHeight + 5, 25},
      {"down more than 0.9 speed: double", kOffMapHeight + 18.5f, 40},
  };
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CVisualObject* o = Add("Walker", Vec3(500, kOffMapHeight, 500));
    o->StridePoint.y = c.strideY;
    o->Rotation.y = kHalfPi;
    o->SetCommand(CMD_FORWARD);
    // A step of one second makes the displacement equal to the speed in units a second.
    ASSERT_EQ(MoveObject(o, 1.0f, nullptr, false), 1);
    EXPECT_NEAR(o->Position.z - 500, c.speed, kEps);
    EXPECT_NEAR(o->Position.y, kOffMapHeight, kEps);
  }
}

TEST_F(MotionStep, CameraObjectsAtOrBelowTheGroundEnd) {
  CVisualObject* o = Add("Walker", Vec3(500, kOffMapHeight, 500));
  o->Orientation = ORIENT_CAMERA;
  o->Rotation.y = kHalfPi;
  o->SetCommand(CMD_FORWARD);
  // A result of 0 tells the caller that the object has ended. Standing exactly on the ground is
  // enough, and the forward command is not carried out.
  EXPECT_EQ(MoveObject(o, kDt, nullptr, false), 0);
  EXPECT_FLOAT_EQ(o->Position.z, 500);
  o->Position.y = kOffMapHeight + 1;
  o->SetCommand(CMD_FORWARD);
  EXPECT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  // One unit above the ground it moves on and keeps its own height, unlike a walker, which would
  // be set down on the ground.
  EXPECT_FLOAT_EQ(o->Position.y, kOffMapHeight + 1);
  EXPECT_GT(o->Position.z, 500.0f);
}

TEST_F(MotionStep, BulletsClimbByTheirPitchAndIgnoreTheGround) {
  CVisualObject* b = Add("hero_gun", Vec3(500, 10, 500));  // far below the off-map ground
  b->Rotation = Vec3(0.2f, kHalfPi, 0);
  b->SetCommand(CMD_FORWARD);
  ASSERT_EQ(MoveObject(b, kDt, nullptr, false), 1);
  EXPECT_NEAR(b->Position.z, 508, kEps);  // 400 a second
  // The climb is tan(pitch) times the distance covered over the ground: tan(0.2) x 8 is about
  // 1.62.
  EXPECT_NEAR(b->Position.y, 10 + std::tan(0.2f) * 8, kEps);
}

TEST_F(MotionStep, LifeEffectsStartOnTheFirstStepOnly) {
  CVisualObject* o = Add("hero_gun", Vec3(500, 300, 500));
  // The count covers the whole scene, so the test compares against the number before the first
  // step.
  const int before = Effects();
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_EQ(Effects(), before + 1);
  EXPECT_EQ(o->LifeEffectsStarted, 1);
  ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
  EXPECT_EQ(Effects(), before + 1);
}

// Life effects on a scene of their own: started once on their object, following it, with sound.
TEST(LifeEffects, StartOnceOnTheirObject) {
  TempDir dir;
  ClockUseVirtual();
  CEffectScene scene;
  CVisualObject host;
  auto longLived = [] {
    auto c = std::make_unique<CEffectClass>();
    c->CreateProc = &EffectCreate_center;
    c->ParticlesCount = 1;
    c->TotalParticlesCount = 0;
    c->MovementSpeed = 0.1f;
    return c;
  };
  auto glow = longLived();
  auto smoke = longLived();
  host.LifeEffect[0].Refer(glow.get());
  host.LifeEffect[1].Refer(smoke.get());
  host.LifeEffect_RY = 0.5f;
  host.LifeEffectOffset = Vec3(0, 3, -2);
  host.Position = Vec3(100, 0, 100);
  StartLifeEffects(&scene, &host);
  EXPECT_EQ(host.LifeEffectsStarted, 1);
  // Effect(0) is read next, so the test has to stop here if nothing was started.
  ASSERT_EQ(scene.ActiveCount(), 2);
  const CEffect& e = scene.Effect(0);
  EXPECT_EQ(e.host.id, &host);
  EXPECT_EQ(e.follow, 1);
  EXPECT_EQ(e.playSound, 1);
  // The offset (0, 3, -2) is added to the host position (100, 0, 100).
  EXPECT_EQ(e.origin, Vec3(100, 3, 98));
  EXPECT_NEAR(e.orientation.y, 0.5f, 1e-6f);
  // LifeEffectsStarted is already set, so the second call adds nothing.
  StartLifeEffects(&scene, &host);
  EXPECT_EQ(scene.ActiveCount(), 2);
  ClockUseReal();
}

int g_heroMoves = 0;
// Stands in for the hero's motion: 25 units a second along +z, with 0 returned once z reaches
// 1000. It ignores the landscape and the flag, and the counter shows how often MoveObject called
// it.
int HeroForward(CVisualObject* hero, float dt, CLandscape*, bool) {
  ++g_heroMoves;
  hero->Position.z += 25 * dt;
  return hero->Position.z < 1000 ? 1 : 0;
}

TEST_F(MotionStep, TheHeroMovesByItsOwnMotionAndAnimatesByTime) {
  CVisualObject* hero = AddHero();
  hero->AnimationSpeed = 2;
  hero->SetCommand(CMD_FORWARD);
  EXPECT_EQ(MoveObject(hero, kDt, nullptr, false), 1);  // no motion installed: it stays
  EXPECT_FLOAT_EQ(hero->Position.z, 100);
  // The command is consumed even though no motion was there to use it.
  EXPECT_EQ(hero->Commands[CMD_FORWARD], 0u);
  SetHeroMotion(HeroForward);
  game->now = 101.5f;
  EXPECT_EQ(MoveObject(hero, 1.0f, nullptr, false), 1);
  EXPECT_EQ(g_heroMoves, 1);
  EXPECT_FLOAT_EQ(hero->Position.z, 125);
  // 101.5 / 2 = 50.75, so the phase is 0.75.
  EXPECT_NEAR(hero->AnimPhase, 0.75f, kEps);
  hero->Position.z = 990;
  // 990 + 25 = 1015 is past the limit of 1000. MoveObject hands the 0 from the hero's motion on to
  // its caller.
  EXPECT_EQ(MoveObject(hero, 1.0f, nullptr, false), 0);
}

struct AngleCase {
  float a, b, distance, delta;
};

TEST(Angles, DistanceAndDeltaTakeTheShortWayRound) {
  // The delta is a - b brought to the short way: 0.1 - (2 pi - 0.1) becomes 0.2.
  const AngleCase cases[] = {
      {1.0f, 0.5f, 0.5f, 0.5f},           {0.5f, 1.0f, 0.5f, -0.5f}, {0.1f, kTwoPi - 0.1f, 0.2f, 0.2f},
      {kTwoPi - 0.1f, 0.1f, 0.2f, -0.2f}, {0.0f, kPi, kPi, -kPi},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_NEAR(AngleDistance(c.a, c.b), c.distance, 1e-4f);
    EXPECT_NEAR(std::fabs(AngleDelta(c.a, c.b)), std::fabs(c.delta), 1e-4f);
    // At half a turn both directions are equally short, so the sign is left open for the pair 0
    // and pi and only the size is checked.
    if (std::fabs(c.delta) < kPi - 0.01f) {
      EXPECT_NEAR(AngleDelta(c.a, c.b), c.delta, 1e-4f);
    }
  }
  EXPECT_NEAR(WrapAngle(-0.5f), kTwoPi - 0.5f, 1e-5f);
  EXPECT_NEAR(WrapAngle(7.0f), 7.0f - kTwoPi, 1e-5f);
  // The heading from an object to a target straight ahead along +z is 0, along +x pi/2.
  EXPECT_NEAR(HeadingTo(0, 0, 0, 10), 0.0f, 1e-5f);
  EXPECT_NEAR(WrapAngle(HeadingTo(0, 0, 10, 0)), kHalfPi, 1e-5f);
  EXPECT_NEAR(WrapAngle(HeadingTo(0, 0, 0, -10)), kPi, 1e-5f);
}

TEST_F(MotionStep, TurnTowardsSnapsWithinTheLimitAndOtherwiseTurnsTheShortWay) {
  CVisualObject* o = Add("Flyer", Vec3(500, 300, 500));
  o->Rotation.y = kHalfPi + 0.01f;  // heading 0 is yaw pi/2
  // 0.01 is less than the 0.07 of one frame's turn, so the yaw is set to the target at once. The
  // result 0 means aligned, and no turn flag is raised.
  EXPECT_EQ(TurnTowards(o, 0.0f, kDt), 0);
  EXPECT_NEAR(o->Rotation.y, kHalfPi, 1e-6f);
  EXPECT_EQ(o->Commands[CMD_TURN_NEG] | o->Commands[CMD_TURN_POS], 0u);

  o->Rotation.y = 0.2f;  // target yaw pi/2 lies ahead: turn positive
  EXPECT_EQ(TurnTowards(o, 0.0f, kDt), 1);
  EXPECT_EQ(o->Commands[CMD_TURN_POS], 1u);
  EXPECT_NEAR(o->TargetYaw, kHalfPi, 1e-6f);
  // TurnTowards only raises the flag and MoveObject would clear it. No step runs here, so the test
  // clears it before the next case.
  o->Commands[CMD_TURN_POS] = 0;

  o->Rotation.y = 0.2f;  // target yaw 0.1 - small negative turn, across no wrap
  // This heading plus pi/2 is 2 pi - 0.1, so the short way from yaw 0.2 is -0.3.
  EXPECT_EQ(TurnTowards(o, 0.0f - kHalfPi - 0.1f + kTwoPi, kDt), 1);
  EXPECT_EQ(o->Commands[CMD_TURN_NEG], 1u);
  o->Commands[CMD_TURN_NEG] = 0;

  // Driven by the motion step, a half turn takes pi / (3.5 x dt) frames and then holds.
  o->Rotation.y = kHalfPi;
  int frames = 0;
  // Pi / 0.07 is about 45 frames. The limit of 100 ends the loop if the object never aligns, and
  // the final call snaps the rest, so the yaw is exact afterwards.
  while (TurnTowards(o, kPi, kDt) != 0 && frames < 100) {
    ASSERT_EQ(MoveObject(o, kDt, nullptr, false), 1);
    ++frames;
  }
  EXPECT_NEAR(o->Rotation.y, 3 * kHalfPi, 1e-5f);
  EXPECT_NEAR(float(frames), kPi / (3.5f * kDt), 2.0f);
}

}  // namespace
