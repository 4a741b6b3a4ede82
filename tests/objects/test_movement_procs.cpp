// The movement procedures at a fixed time step with the hero held in place:
// where each one takes its object, when it fires, what it spawns and in which
// order, and the states the walkers and flyers pass through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/Movement.h"
#include "objects/ObjectProcs.h"
#include "tests/objects/MovementWorld.h"

using movement_world::kSphereRadius;
using movement_world::World;

namespace {

// Each test adds one object of a named class near a hero that stays where it is put, and runs
// frames in which the object's procedure decides and the motion step carries the decision out.
// Results are read from position, yaw, command flags and ProcState, and from the bullets and other
// objects that join the active list. A command given in one frame moves the object in the next, so
// many expected distances count one frame fewer than were run. Several procedures keep a chosen
// heading or side in ActivationDelay as an offset from -100.
constexpr float kDt = 0.02f;
const Vec3 kHeroAt(500, kHeroHeight, 100);

class Procs : public World {
 protected:
  // The base set-up comes first. The hero is then in the active list before the object under test.
  void SetUp() override {
    World::SetUp();
    hero = AddHero(kHeroAt);
  }
  // Runs frames until pred holds (at most n); the frames run.
  template <class Pred>
  int RunUntil(int n, float dt, Pred pred) {
    // The condition is tested after each frame, so the smallest result is 1. A result of n + 1
    // means it never held, which callers catch by asserting that the count is at most n.
    for (int k = 1; k <= n; ++k) {
      Run(1, dt);
      if (pred()) return k;
    }
    return n + 1;
  }
  std::string NameOf(const CVisualObject* o) const { return gp_VOClasses->NameOf(o->ClassID); }

  CVisualObject* hero = nullptr;
};

TEST_F(Procs, StraightTurnsToTheHeroBeforeWalkingAndFiring) {
  CVisualObject* o = Add("Straight", Vec3(500, kOffMapHeight, 400));
  o->Rotation.y = kHalfPi;  // facing away from the hero
  bool firedWhileTurning = false;
  const int aligned = RunUntil(100, kDt, [&] {
    // The procedure raises forward only when it is aligned. The flag is still visible after the
    // frame because the motion step consumes it in the next one.
    if (o->Commands[CMD_FORWARD] != 0) return true;
    firedWhileTurning |= Bullets() != 0;
    return false;
  });
  ASSERT_LE(aligned, 100);
  EXPECT_FALSE(firedWhileTurning);
  // From yaw pi/2 to 3 pi/2 is half a turn: pi / 0.07, about 45 frames.
  EXPECT_NEAR(float(aligned), kPi / (3.5f * kDt), 2.0f);
  EXPECT_NEAR(o->Rotation.y, 3 * kHalfPi, 1e-5f);
  EXPECT_EQ(Bullets(), 1);  // the aligned frame fires
  // It walks at 20 a second and fires at the gun's rate of one a second.
  Run(51, kDt);
  EXPECT_EQ(Bullets(), 2);
  // The aligned frame only gave the command, so all 51 later frames move: 51 x 0.4 = 20.4 units,
  // to z 379.6. They last 1.02 s, just enough for the second shot.
  EXPECT_NEAR(o->Position.z, 400 - 20 * kDt * 51, 1e-2f);
  EXPECT_NEAR(o->Position.x, 500, 1e-3f);
}

TEST_F(Procs, GradientWalksAlongXFirstThenAlongZAndFiresWhenInLine) {
  CVisualObject* o = Add("Gradient", Vec3(485, kOffMapHeight, 200));  // hero 15 right, 100 behind
  o->Rotation.y = kPi;                                                // heading pi/2: +x
  Run(10, kDt);
  // Ten frames give nine moves of 0.4, because the first frame only issues the command: 485 + 3.6
  // = 488.6.
  EXPECT_NEAR(o->Position.x, 485 + 9 * 0.4f, 1e-3f);
  EXPECT_NEAR(o->Position.z, 200, 1e-4f);
  EXPECT_EQ(Bullets(), 0);  // moving along x, 100 away in z: not in line
  Run(100, kDt);
  EXPECT_GT(o->Position.x, 490.0f);
  // It stops walking along x when the hero is still a little under 10 units to the side, then
  // turns and walks along z.
  EXPECT_LT(o->Position.x, 491.0f);
  EXPECT_LT(o->Position.z, 190.0f);
  EXPECT_NEAR(o->Rotation.y, 3 * kHalfPi, 1e-5f);  // heading pi
  EXPECT_GE(Bullets(), 1);
  const CVisualObject* b = Last();
  EXPECT_EQ(b->isEnemy, 1);
}

TEST_F(Procs, ConstraintWalkKeepsBetweenTwoAndThreeHundredFiftyUnits) {
  struct Case {
    float z;
    float lo, hi;
  };
  // The first object starts too far away and closes in to about 350. The second starts too near
  // and backs off to about 200. The bounds leave some room for the motion of single frames.
  const Case cases[] = {{800, 340, 351}, {220, 199, 215}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    CVisualObject* o = Add("Constraint", Vec3(500, kOffMapHeight, c.z));
    Run(400, 0.05f);
    // The distance is taken to a point half a sphere radius beyond the hero's z, not to the hero's
    // position itself.
    const float u = o->Position.z - (kHeroAt.z + kSphereRadius / 2);
    const float d = std::hypot(u, o->Position.x - kHeroAt.x);
    EXPECT_GE(d, c.lo);
    EXPECT_LE(d, c.hi);
    EXPECT_EQ(o->ProcState.state, 1);
    // -100 marks the start delay as used up, and from then on the walker may fire.
    EXPECT_FLOAT_EQ(o->ActivationDelay, -100.0f);
    EXPECT_GE(Bullets(), 1);  // fires once its 2.5 s have passed
    (void)game->removeObject_helper(o);
    // Bullets of this case would otherwise count towards the next one.
    ClearBullets();
  }
}

TEST_F(Procs, ConstraintWalkStepsAroundAnObstacle) {
  // The rock stands 6 units in front of the walker, on its straight way to the hero.
  CVisualObject* rock = Add("Rock", Vec3(500, kOffMapHeight, 694));
  CVisualObject* o = Add("Constraint", Vec3(500, kOffMapHeight, 700));
  o->Rotation.y = 3 * kHalfPi;  // facing the hero
  game->SortActiveObjects();
  Run(2, 0.05f);
  ASSERT_EQ(o->ProcState.state, 2);
  const float R = 0.6f * 2 * kSphereRadius;
  // The margin is a tenth of R plus two frames of walking: 2 x 20 x 0.05 = 2 units.
  const float m = 0.1f * R + 2 * 20 * 0.05f;
  // The waypoint lies straight to the -x side at the walker's own z, so it sidesteps before it
  // goes forward again.
  EXPECT_NEAR(o->ProcState.waypointX, 500 - 3 * m - R, 1e-3f);
  EXPECT_NEAR(o->ProcState.waypointZ, 700, 1e-3f);
  bool overlapped = false;
  for (int k = 0; k < 400 && o->Position.z > 680; ++k) {
    Run(1, 0.05f);
    game->SortActiveObjects();
    // Both axes must be closer than R to count as overlap. Passing beside the rock is allowed.
    overlapped |=
        std::fabs(o->Position.z - rock->Position.z) < R && std::fabs(o->Position.x - rock->Position.x) < R;
  }
  EXPECT_LE(o->Position.z, 680.0f);
  EXPECT_FALSE(overlapped);
}

TEST_F(Procs, ConstraintWalkCorneredTwiceStandsAndShoots) {
  (void)Add("Rock", Vec3(500, kOffMapHeight, 694));
  CVisualObject* o = Add("Constraint", Vec3(500, kOffMapHeight, 700));
  o->Rotation.y = 3 * kHalfPi;
  o->ActivationDelay = -100;  // started, the last avoidance half a second ago
  o->ProcState.state = 1;
  // This timer makes the new obstacle follow soon after the last avoidance. The walker then goes
  // to state 3 and not to another detour.
  o->ProcState.timer = game->now - 0.5f;
  o->LastFireTime = 0;
  game->SortActiveObjects();
  Run(2, 0.05f);
  ASSERT_EQ(o->ProcState.state, 3);
  // The place is noted only after state 3 is reached, so movement from the two frames before does
  // not count.
  const Vec3 at = o->Position;
  hero->Position.x = 700;  // it turns to follow, without moving
  Run(100, 0.05f);
  EXPECT_EQ(o->ProcState.state, 3);
  EXPECT_FLOAT_EQ(o->Position.x, at.x);
  EXPECT_FLOAT_EQ(o->Position.z, at.z);
  // Yaw is heading plus pi/2. The heading is worked out anew for the hero's new x of 700, which
  // shows that the walker tracks the hero while standing.
  const float h = HeadingTo(o->Position.x, o->Position.z, 700, kHeroAt.z + kSphereRadius / 2);
  EXPECT_NEAR(o->Rotation.y, WrapAngle(h + kHalfPi), 1e-4f);
  EXPECT_GE(Bullets(), 2);
}

TEST_F(Procs, FlyStraightComesTowardsTheCameraAndFiresAfterTwoSeconds) {
  CVisualObject* o = Add("FlyStraight", Vec3(500, kHeroHeight, 800));
  o->Rotation.y = 3 * kHalfPi;
  Run(1, kDt);
  // The value is pi - 100: the heading pi, straight towards -z, stored as an offset from -100.
  EXPECT_NEAR(o->ActivationDelay, -96.858406f, 1e-4f);
  Run(94, kDt);  // 1.9 s after the first call
  EXPECT_EQ(Bullets(), 0);
  // 95 frames have run, but the first only issued the command, so 94 moves of 2 units count.
  EXPECT_NEAR(o->Position.z, 800 - 2 * 94, 1e-2f);
  Run(10, kDt);
  EXPECT_EQ(Bullets(), 1);
}

TEST_F(Procs, FlyDiagonalKeepsTheLineChosenOnItsFirstCall) {
  struct Case {
    float x;
    float heading;
  };
  // The depth is 650 in both cases. From x 200 the line goes 200 units to the right over that
  // depth, from x 800 it goes 800 units to the left.
  const float cl = std::atan2(1000.0f - 350.0f, 200.0f);
  const float cr = std::atan2(1000.0f - 350.0f, 800.0f);
  const Case cases[] = {{200, cl + kHalfPi}, {800, 3 * kHalfPi - cr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    CVisualObject* o = Add("FlyDiagonal", Vec3(c.x, kHeroHeight, 1000));
    // The object already faces along its line, so no frames go into turning and the distances
    // below hold.
    o->Rotation.y = WrapAngle(c.heading + kHalfPi);
    Run(1, kDt);
    EXPECT_NEAR(o->ActivationDelay + 100, c.heading, 1e-4f);
    // The start is taken after the first frame, which moves nothing. The 50 frames after it cover
    // 50 x 2 = 100 units along the yaw.
    const Vec3 start = o->Position;
    Run(50, kDt);
    const float yaw = WrapAngle(c.heading + kHalfPi);
    EXPECT_NEAR(o->Position.x - start.x, -std::cos(yaw) * 100, 1e-2f);
    EXPECT_NEAR(o->Position.z - start.z, std::sin(yaw) * 100, 1e-2f);
    EXPECT_EQ(Bullets(), 0);  // 5 s before its first shot
    (void)game->removeObject_helper(o);
  }
}

TEST_F(Procs, FlyThroughFollowsTheParabolaFromTheNearerSide) {
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left);
    // The right start mirrors the left one: 1000 - 20 - 880 = 100, so both sides have the same u
    // and share one formula.
    const float x0 = left ? 100.0f : 1000.0f - 20.0f - 100.0f;
    CVisualObject* o = Add("FlyThrough", Vec3(x0, kHeroHeight, 900));
    // The chord from u 100 to 120 falls by (14400 - 10000) / 500 = 8.8 over 20 units, and this
    // sets the first heading.
    const float phi0 = std::atan2(-100.0f * 100.0f / 500 + 120.0f * 120.0f / 500, 20.0f);
    o->Rotation.y = WrapAngle((left ? phi0 + kHalfPi : 3 * kHalfPi - phi0) + kHalfPi);
    Run(1, 0.01f);
    // Here the offset from -100 holds the side and not a heading: 1 for left, 0 for right.
    EXPECT_FLOAT_EQ(o->ActivationDelay + 100, left ? 1.0f : 0.0f);
    const int frames = RunUntil(2000, 0.01f, [&] { return std::fabs(o->Position.x - x0) >= 200; });
    ASSERT_LE(frames, 2000);
    const float u1 = left ? o->Position.x : 1000.0f - 20.0f - o->Position.x;
    // Each heading is the chord 20 units ahead, so the flown arc is z = c - (u^2 + 20 u) / 500.
    const float expected = 900 - (u1 * u1 + 20 * u1 - 100.0f * 100.0f - 20 * 100.0f) / 500;
    EXPECT_NEAR(o->Position.z, expected, 1.0f);
    (void)game->removeObject_helper(o);
  }
}

TEST_F(Procs, FlyTransportDropsFourWalkersOneASecondAndTurnsBack) {
  CVisualObject* t = Add("Transport", Vec3(200, 0, 600));
  const float heading = std::atan2(600.0f - 550.0f, 200.0f) + kHalfPi;
  t->Rotation.y = WrapAngle(heading + kHalfPi);
  std::vector<std::string> drops;
  std::vector<float> times;
  int seen = game->activeCount;
  for (int k = 0; k < 700; ++k) {
    Run(1, kDt);
    // New objects join at the end of the list, so only entries from the old count onwards are
    // looked at. Checking in every frame catches a walker while it is still directly under the
    // transport.
    for (int i = seen; i < game->activeCount; ++i) {
      const CVisualObject* d = game->activeObjects[size_t(i)];
      if (d->IsBullet()) continue;
      drops.push_back(NameOf(d));
      times.push_back(game->now);
      EXPECT_NEAR(d->Position.y, kOffMapHeight, 1e-3f);  // on the ground
      EXPECT_FLOAT_EQ(d->Position.x, t->Position.x);     // under the transport
      EXPECT_FLOAT_EQ(d->Position.z, t->Position.z);
      EXPECT_EQ(d->isActive, 1);
      EXPECT_GT(t->Position.x, 650.0f);  // over the drop zone
    }
    seen = game->activeCount;
  }
  ASSERT_EQ(drops.size(), 4u);
  EXPECT_EQ(drops[0], "skeleton1_constraint");
  EXPECT_EQ(drops[1], "skeleton2_constraint");
  EXPECT_EQ(drops[2], "skeleton3_constraint");
  EXPECT_EQ(drops[3], "skeleton4_constraint");
  for (size_t i = 1; i < times.size(); ++i) {
    // The next drop needs more than a second and falls on a frame, so a gap may run up to two
    // frames over.
    EXPECT_GT(times[i] - times[i - 1], 1.0f);
    EXPECT_LT(times[i] - times[i - 1], 1.0f + 2 * kDt);
  }
  EXPECT_EQ(t->ProcState.state, 6);
  EXPECT_FLOAT_EQ(t->MovementSpeed, 90.0f);
  // Turning back takes pi from the stored heading. The yaw follows as that heading plus pi/2,
  // wrapped.
  EXPECT_NEAR(t->ActivationDelay + 100, heading - kPi, 1e-4f);
  EXPECT_NEAR(t->Rotation.y, WrapAngle(heading - kPi + kHalfPi), 1e-4f);
  EXPECT_NEAR(t->Position.y, kFlyingHeight, 1e-3f);
}

TEST_F(Procs, FlyBySidesWeavesBetweenTheEdgesAndFiresInBursts) {
  CVisualObject* o = Add("FlyBySides", Vec3(500, kHeroHeight, 900));
  Run(2, kDt);
  ASSERT_EQ(o->ProcState.state, 3);
  EXPECT_EQ(o->WeaponLevel, -1);  // the hero is not to its right
  // This yaw is written directly and is not wrapped into [0, 2 pi).
  EXPECT_NEAR(o->Rotation.y, -kHalfPi, 1e-6f);
  float minX = 1e9f, maxX = -1e9f;
  int lastBullets = 0;
  const float start = o->LastFireTime;
  for (int k = 0; k < 800; ++k) {
    const float x = o->Position.x;
    Run(1, kDt);
    minX = std::fmin(minX, o->Position.x);
    maxX = std::fmax(maxX, o->Position.x);
    if (Bullets() > lastBullets) {
      // Time since the start is folded into cycles of 4 s, and shots may fall only in the last
      // second of each.
      const float t = std::fmod(game->now - start, 4.0f);
      EXPECT_GT(t, 3.0f - 1e-3f);
      // The side distance uses x from before the frame, the position the procedure saw. The extra
      // 2 is one frame of flight.
      EXPECT_LT(std::fabs(x - kHeroAt.x), 66.666664f + 2);
    }
    lastBullets = Bullets();
  }
  EXPECT_NEAR(minX, 300, 2.5f);
  EXPECT_NEAR(maxX, 700, 2.5f);
  EXPECT_GE(Bullets(), 1);
  EXPECT_EQ(o->Ammo, 2);  // far enough ahead: it does not back away
  // One move of 2 units towards the camera happens before the weaving starts, and after that z
  // stays fixed.
  EXPECT_NEAR(o->Position.z, 898, 1e-3f);
}

TEST_F(Procs, FlyBySidesBacksAwayWhenTheHeroComesClose) {
  CVisualObject* o = Add("FlyBySides", Vec3(500, kHeroHeight, 900));
  Run(2, kDt);
  hero->Position.z = 700;
  g_FarZ = 2000;
  Run(10, kDt);
  // Ammo serves as a mode here: 1 while it backs away, 2 in the test above where it keeps its
  // distance.
  EXPECT_EQ(o->Ammo, 1);
  EXPECT_GT(o->Position.z, 900.0f);
}

TEST_F(Procs, BigBossLaunchesTwoKindsOfFighterInTurnEveryTwoSeconds) {
  CVisualObject* boss = Add("Boss", Vec3(500, 120, 900));
  std::vector<std::string> launched;
  int seen = game->activeCount;
  // 350 frames are 7 s, which takes in the launch at 6 s and ends before the one at 8 s.
  for (int k = 0; k < 350; ++k) {
    Run(1, kDt);
    for (int i = seen; i < game->activeCount; ++i) {
      const CVisualObject* f = game->activeObjects[size_t(i)];
      if (f->IsBullet()) continue;
      launched.push_back(NameOf(f));
      EXPECT_FLOAT_EQ(f->Position.x, 500);
      EXPECT_FLOAT_EQ(f->Position.y, 120);
      EXPECT_FLOAT_EQ(f->Position.z, 900);
    }
    seen = game->activeCount;
  }
  const std::vector<std::string> expected = {"Fighter3a_flyon", "Fighter4a_flyon", "Fighter3a_flyon",
                                             "Fighter4a_flyon"};
  EXPECT_EQ(launched, expected);  // at 0, 2, 4 and 6 s; the next is due after 8 s
  EXPECT_FLOAT_EQ(boss->Position.z, 900);
}

TEST_F(Procs, MineBobsByTheSineOfItsAgeAtOneUnitASixtiethOfASecond) {
  CVisualObject* o = Add("Mine", Vec3(500, 300, 900));
  Run(3, 0.1f);  // each step of 0.1 s is six frames' worth
  EXPECT_NEAR(o->Position.y, 300 + 6.0f * (std::sin(0.0f) + std::sin(0.2f) + std::sin(0.4f)), 1e-3f);
}

TEST_F(Procs, BonusBobsGentlyAndSpins) {
  CVisualObject* o = Add("Bonus", Vec3(500, 100, 900));
  Run(3, 0.1f);
  EXPECT_NEAR(o->Position.y, 100 + 6.0f * 0.1f * (std::sin(0.3f) + std::sin(0.6f)), 1e-3f);
  EXPECT_NEAR(o->Rotation.y, 0.3f, 1e-5f);
}

TEST_F(Procs, FireWaitsOneSecond) {
  (void)Add("Gunner", Vec3(500, kOffMapHeight, 900));
  Run(50, kDt);
  EXPECT_EQ(Bullets(), 0);
  Run(2, kDt);
  EXPECT_EQ(Bullets(), 1);
}

TEST_F(Procs, TurretHeadTurnsToFaceTheHeroWithinItsParent) {
  CVisualObject* base = Add("TurretBase", Vec3(300, kOffMapHeight, 500));
  CVisualObject* head = Add("TurretHead", Vec3(0, 5, 0));
  base->pChild = head;
  head->pParent = base;
  // The base is turned, so the head has to allow for its parent's yaw to face the hero in the
  // world.
  base->Rotation.y = 0.3f;
  Run(100, kDt);
  EXPECT_FLOAT_EQ(head->Position.x, 0);
  EXPECT_FLOAT_EQ(head->Position.z, 0);
  // The parent goes first because the child's matrix is built on the parent's.
  base->UpdateWorldMatrix();
  head->UpdateWorldMatrix();
  const float heroZ = kHeroAt.z + kSphereRadius / 2;
  // The world heading points from the turret to the hero point.
  const Vec3 to(kHeroAt.x - base->Position.x, 0, heroZ - base->Position.z);
  const float len = std::hypot(to.x, to.z);
  EXPECT_NEAR(-std::cos(head->WorldYaw), to.x / len, 1e-4f);
  EXPECT_NEAR(std::sin(head->WorldYaw), to.z / len, 1e-4f);
  EXPECT_EQ(Bullets(), 0);  // it aims, the firing is another object's
}

}  // namespace
