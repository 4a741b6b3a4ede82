// Movement procedures: small state machines run once a frame after the motion
// step. They raise commands for the next step, fire, spawn objects or move the
// object directly. A procedure's first call after activation is told by an
// ActivationDelay above -50; the procedure then stores a value at or below -50,
// often its chosen heading minus 100.
#include "objects/ObjectProcs.h"

#include <cmath>
#include <cstdio>

#include "landscape/CLandscape.h"
#include "objects/CVisualObject.h"
#include "objects/Movement.h"
#include "objects/ObjectWorld.h"
#include "objects/Weapons.h"

namespace {

constexpr float kFirstCallMark = -50.0f;  // ActivationDelay above this: the procedure has not started
// Headings must stay below 50, or the stored value would rise above kFirstCallMark and the
// procedure would start over. Pi is stored as about -96.86.
constexpr float kHeadingBias = 100.0f;    // heading stored in ActivationDelay as heading - 100
constexpr float kStartedMark = -100.0f;

constexpr float kGradientStep = 10.0f;    // gradient: axis distance that is worth walking
constexpr float kGradientInLine = 20.0f;  // gradient: in line with the hero on the other axis

constexpr float kWalkNear2 = 40000.0f;  // constraintwalk: 200 units squared
constexpr float kWalkFar2 = 122500.0f;  // constraintwalk: 350 units squared
constexpr float kScanDepth = 200.0f;    // constraintwalk: obstacle scan reach along z
constexpr float kObstacleShare = 0.6f;  // share of each radius that counts as body
constexpr float kAvoidInterval = 1.0f;  // a second avoidance within this gives up
constexpr float kWalkFireDelay = 2.5f;
constexpr float kWaypointSnap = 1.0f;

constexpr float kFlyStraightDelay = 2.0f;
constexpr float kFlyDelay = 5.0f;         // flydiagonal and flythrough
constexpr float kScreenMiddleX = 500.0f;  // the nearer side of the screen
constexpr float kDiagonalAhead = 350.0f;
constexpr float kParabola = 500.0f;  // flythrough: z = c - u^2 / 500
constexpr float kParabolaStep = 20.0f;
constexpr float kParabolaEdge = 20.0f;

constexpr float kTransportAhead = 550.0f;
constexpr float kTransportClimb = 158.6146f;
constexpr float kDropZoneRight = 700.0f;  // entered from the left
constexpr float kDropZoneLeft = 300.0f;   // entered from the right
constexpr float kDropZoneHalf = 50.0f;
constexpr float kDropInterval = 1.0f;
constexpr int kDrops = 4;
const char* const kDropClasses[kDrops] = {"skeleton1_constraint", "skeleton2_constraint",
                                          "skeleton3_constraint", "skeleton4_constraint"};

constexpr float kSidesAhead = 300.0f;   // flybysides: distance kept ahead of the hero
constexpr float kSidesMargin = 300.0f;  // flybysides: turn back this far from the edges
constexpr float kSidesFarMargin = 570.0f;
constexpr float kSidesSlack = 30.0f;
constexpr float kSidesArc = 10.0f;
constexpr float kBurstPause = 3.0f;
constexpr float kBurstLength = 1.0f;
constexpr float kBurstInLine = 66.666664f;

constexpr float kLaunchInterval = 2.0f;
// A boss this far inside the front edge of the scene window holds the scroll until it is destroyed:
// it stands in the upper part of the screen, out of the hero's reach, so it cannot be flown past.
constexpr float kBossGuardDepth = 350.0f;
const char* const kLaunchClasses[2] = {"Fighter3a_flyon", "Fighter4a_flyon"};

constexpr float kStandFireDelay = 1.0f;
constexpr float kMineRate = 2.0f;
constexpr float kBonusBob = 0.1f;
constexpr float kBonusRate = 3.0f;
// The mine's and the bonus's bob are heights per frame of this step; other frame times scale them.
constexpr float kBobReferenceStep = 1.0f / 60.0f;

// Procedure states.
constexpr int WALK_APPROACH = 1, WALK_WAYPOINT = 2, WALK_STAND = 3;
constexpr int TRANSPORT_CLIMB_LEFT = 1, TRANSPORT_CLIMB_RIGHT = 2, TRANSPORT_IN_LEFT = 3,
              TRANSPORT_IN_RIGHT = 4, TRANSPORT_DROP = 5, TRANSPORT_OUT = 6;
constexpr int SIDES_APPROACH = 1, SIDES_CHOOSE = 2, SIDES_WEAVE = 3;
constexpr int SIDES_MODE_BACK = 1, SIDES_MODE_HOLD = 2;

struct Ctx {
  ObjectWorld* world;
  CVisualObject* o;
  CVisualObject* hero;
  double now;
  float dt;
};

bool Get(ObjectWorld* world, int index, Ctx* ctx) {
  if (!world || index < 0 || index >= world->ActiveCount() || world->ActiveCount() < 1) return false;
  CVisualObject* o = world->ActiveObject(index);
  // Entry 0 of the active list is taken as the hero. Without it, or with an index out of range,
  // Get fails and the procedure does nothing that frame.
  CVisualObject* hero = world->ActiveObject(0);
  if (!o || !hero) return false;
  *ctx = {world, o, hero, world->Now(), world->FrameTime()};
  return true;
}

// A procedure that sees true must store a value of -50 or less in the same call, otherwise its
// initialisation runs again every frame.
bool FirstCall(const CVisualObject* o) {
  return o->ActivationDelay > kFirstCallMark;
}
float StoredHeading(const CVisualObject* o) {
  return o->ActivationDelay + kHeadingBias;
}
void StoreHeading(CVisualObject* o, float h) {
  o->ActivationDelay = h - kHeadingBias;
}

bool Turning(const CVisualObject* o) {
  return o->Commands[CMD_TURN_NEG] || o->Commands[CMD_TURN_POS];
}

// Seconds since the object's firing delay started; the delay starts at the first look.
float SinceFiringDelay(CVisualObject* o, double now) {
  if (o->LastFireTime <= 0.0) o->LastFireTime = now;
  return float(now - o->LastFireTime);
}

void Fire(const Ctx& c, int index) {
  FirePrimary(c.o, c.world, index);
}

// z of the point the procedures aim at: the hero moved forward by half its radius.
float HeroPointZ(const CVisualObject* hero) {
  // WorldRadius is 0 without a model, which leaves the hero's own z.
  return hero->Position.z + WorldRadius(hero) / 2.0f;
}

// These are the conditions under which MoveObject adapts speed to the slope, so bullets, child
// parts and flyers do not count as obstacles for walkers.
bool IsGroundCandidate(const CVisualObject* o) {
  return !o->IsBullet() && !o->IsChild() && !o->isFlying;
}

// Adds an object of the class to the end of the active list at (x, y, z), active; null when it cannot.
CVisualObject* Spawn(ObjectWorld* world, const CVisualObject* spawner, const char* className,
                     const Vec3& at) {
  CVisualObject* s = world->AppendActiveObject(0, className);
  if (!s) return nullptr;
  // Position and model are set before SetChainActive, so the object is complete when it becomes
  // active. The model comes from the spawner's collection; if the spawner has none, the object is
  // still activated, with no model attached here.
  s->Position = at;
  (void)AttachOwnModel(s, spawner->pMeshCollection);
  SetChainActive(s, 1);
  return s;
}

}  // namespace

void Movement_straight(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  const Vec3& p = c.o->Position;
  // Turning and driving exclude each other: TurnTowards either raises a turn command, which also
  // holds back the shot below, or reports alignment and lets the object drive.
  if (TurnTowards(c.o, HeadingTo(p.x, p.z, c.hero->Position.x, c.hero->Position.z), c.dt) == 0)
    c.o->SetCommand(CMD_FORWARD);
  if (!Turning(c.o)) Fire(c, index);
}

void Movement_gradient(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  const float dx = c.hero->Position.x - c.o->Position.x;
  const float dz = c.hero->Position.z - c.o->Position.z;
  float h = 0.0f;
  bool alongX = false, alongZ = false, any = true;
  // The x distance is settled first, and z counts only once x is within 10 units. With dx = 12 and
  // dz = -300 the object walks along x; when dx has fallen to 8 it turns to heading pi and walks
  // along z.
  if (dx > kGradientStep) {
    h = kHalfPi;
    alongX = true;
  } else if (dx < -kGradientStep) {
    h = -kHalfPi;
    alongX = true;
  } else if (dz < -kGradientStep) {
    h = kPi;
    alongZ = true;
  } else if (dz > kGradientStep) {
    h = 0.0f;
    alongZ = true;
  } else {
    any = false;
  }
  bool movedX = false, movedZ = false;
  if (any && TurnTowards(c.o, h, c.dt) == 0) {
    c.o->SetCommand(CMD_FORWARD);
    movedX = alongX;
    movedZ = alongZ;
  }
  if (Turning(c.o)) return;
  // Firing needs a walk along one axis with the hero within 20 units on the other. Within 10 units
  // on both axes there is no walk, and so no shot.
  if ((movedZ && std::fabs(dx) < kGradientInLine) || (movedX && std::fabs(dz) < kGradientInLine))
    Fire(c, index);
}

namespace {

struct Obstacle {
  const CVisualObject* lower = nullptr;   // nearest obstacle found towards lower z
  const CVisualObject* higher = nullptr;  // towards higher z
  float margin = 0.0f;                    // the margin last computed
};

// Scans the z-ordered active list both ways from index for walkers' obstacles.
Obstacle ScanObstacles(const Ctx& c, int index) {
  Obstacle result;
  const CVisualObject* o = c.o;
  const float ro = WorldRadius(o);
  // The first pass goes towards lower z and the second towards higher z, and each stops at its
  // first hit, which is the nearest in z because the list is ordered.
  for (int dir = -1; dir <= 1; dir += 2) {
    for (int j = index + dir; j >= 0 && j < c.world->ActiveCount(); j += dir) {
      const CVisualObject* k = c.world->ActiveObject(j);
      if (!k || k == o || !IsGroundCandidate(k)) continue;
      const float dz = std::fabs(k->Position.z - o->Position.z);
      // Everything further along this direction is at least as far away, so the scan can end. This
      // holds only while the active list stays sorted by z.
      if (dz > kScanDepth) break;
      if (!k->pMesh || k->Strength <= 0.0f) continue;
      // Radii of 50 and 30 give R = 30 + 18 = 48. At speed 60 and dt 0.02 the margin is 4.8 + 2.4
      // = 7.2, so an object blocks when it is within 55.2 units on both axes.
      const float R = kObstacleShare * WorldRadius(k) + kObstacleShare * ro;
      result.margin = 0.1f * R + 2.0f * o->MovementSpeed * c.dt;
      if (dz <= R + result.margin && std::fabs(k->Position.x - o->Position.x) <= R + result.margin) {
        (dir < 0 ? result.lower : result.higher) = k;
        break;
      }
    }
  }
  return result;
}

void WalkFire(const Ctx& c, int index) {
  if (!Turning(c.o) && SinceFiringDelay(c.o, c.now) > kWalkFireDelay) Fire(c, index);
}

}  // namespace

void Movement_constraintwalk(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  CVisualObject* o = c.o;
  ProcStateData& st = o->ProcState;
  if (FirstCall(o)) {
    st.state = WALK_APPROACH;
    o->ActivationDelay = kStartedMark;
    o->LastFireTime = 0.0f;
    st.timer = 0.0f;
  }
  const float u = o->Position.z - HeroPointZ(c.hero);
  const float w = o->Position.x - c.hero->Position.x;
  // HeadingTo's formula, aimed at HeroPointZ instead of the hero's own z.
  const float toHero = -kHalfPi - std::atan2(u, w);

  switch (st.state) {
    case WALK_APPROACH: {
      if (TurnTowards(o, toHero, c.dt) == 0) {
        const float d2 = u * u + w * w;
        // Between 200 and 350 units neither command is raised, so the walker holds its place and
        // the scan result is ignored. Offsets of 180 and 240 give 90000, a distance of 300, which
        // is inside that band.
        if (d2 < kWalkNear2) o->SetCommand(CMD_BACKWARD);
        if (d2 > kWalkFar2) o->SetCommand(CMD_FORWARD);
        const Obstacle scan = ScanObstacles(c, index);
        const CVisualObject* obstacle = nullptr;
        // Driving forward looks first at the obstacle on the lower z side and backing away at the
        // one on the higher side; the other is used only when the preferred side is free.
        if (o->Commands[CMD_FORWARD])
          obstacle = scan.lower ? scan.lower : scan.higher;
        else if (o->Commands[CMD_BACKWARD])
          obstacle = scan.higher ? scan.higher : scan.lower;
        if (obstacle) {
          const float R = kObstacleShare * (WorldRadius(obstacle) + WorldRadius(o));
          const float m = scan.margin;
          const float oz = std::fabs(o->Position.z - obstacle->Position.z);
          const float ox = std::fabs(o->Position.x - obstacle->Position.x);
          // Bodies that already overlap on both axes get no detour; the walker keeps its command
          // and can move out of the overlap.
          if (oz > R || ox > R) {
            // A second detour within a second of the last one means that the way round is blocked
            // too. WALK_STAND has no exit, so the walker only turns and shoots from then on.
            if (c.now - st.timer < kAvoidInterval) {
              st.state = WALK_STAND;  // cornered: stand and shoot from here on
              return;
            }
            st.timer = c.now;
            // With a gap in z, the walker sidesteps along x and keeps its z, passing the obstacle
            // on the side nearer the hero's x. For R = 48, m = 7.2 and an obstacle at x = 500, a
            // walker to the right of the hero heads for x = 430.4. Otherwise the two stand side by
            // side, and the detour runs along z in the same way.
            if (oz > R) {
              st.waypointX =
                  w >= 0.0f ? obstacle->Position.x - 3.0f * m - R : obstacle->Position.x + 3.0f * m + R;
              st.waypointZ = o->Position.z;
            } else {
              st.waypointX = o->Position.x;
              st.waypointZ =
                  u >= 0.0f ? obstacle->Position.z - 3.0f * m - R : obstacle->Position.z + 3.0f * m + R;
            }
            st.state = WALK_WAYPOINT;
            return;
          }
        }
      }
      WalkFire(c, index);
      break;
    }
    case WALK_WAYPOINT: {
      const float dx = o->Position.x - st.waypointX;
      const float dz = o->Position.z - st.waypointZ;
      // Arrival is accepted within four steps, 4.8 units at speed 60 and dt 0.02, so the walker
      // does not circle a point it cannot hit exactly. There is no firing on the way.
      if (std::sqrt(dx * dx + dz * dz) < 4.0f * o->MovementSpeed * c.dt) {
        st.state = WALK_APPROACH;
        break;
      }
      float h;
      // The waypoint shares one coordinate with the walker's position when it was set, so one
      // difference is usually near zero. Choosing the axis heading outright keeps small offsets
      // from bending the path.
      if (std::fabs(dz) < kWaypointSnap)
        h = dx > 0.0f ? -kHalfPi : kHalfPi;
      else if (std::fabs(dx) < kWaypointSnap)
        h = dz > 0.0f ? kPi : 0.0f;
      else
        h = -kHalfPi - std::atan2(dz, dx);
      if (TurnTowards(o, h, c.dt) == 0) o->SetCommand(CMD_FORWARD);
      break;
    }
    case WALK_STAND:
      if (TurnTowards(o, toHero, c.dt) == 0) WalkFire(c, index);
      break;
    default:
      break;
  }
}

namespace {

// Flies along the stored heading and fires once the firing delay is older than delay.
void FlyStored(const Ctx& c, int index, float delay) {
  if (TurnTowards(c.o, StoredHeading(c.o), c.dt) == 0) c.o->SetCommand(CMD_FORWARD);
  // Unlike the walkers' fire, this does not wait for the turn to finish.
  if (SinceFiringDelay(c.o, c.now) > delay) Fire(c, index);
}

// Heading of a diagonal towards the point ahead of the near edge: from the left
// side c + pi/2, from the right side 3 pi/2 - c.
float DiagonalHeading(const CVisualObject* o, float ahead, bool* fromLeft) {
  // From the left, an x of 200 and a depth of 200 give a = pi/4 and a heading of 3 pi/4, halfway
  // between larger x and lower z.
  const float a = std::atan2(o->Position.z - ahead - g_NearZ, o->Position.x);
  *fromLeft = o->Position.x < kScreenMiddleX;
  return *fromLeft ? a + kHalfPi : 3.0f * kHalfPi - a;
}

}  // namespace

void Movement_flystraight(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  // Pi is the heading towards lower z. It is stored once, so the flight does not follow the hero.
  if (FirstCall(c.o)) StoreHeading(c.o, kPi);
  FlyStored(c, index, kFlyStraightDelay);
}

void Movement_flydiagonal(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  if (FirstCall(c.o)) {
    bool left;
    // Only the heading is kept; the side matters to Movement_flytransport, which calls the same
    // helper.
    StoreHeading(c.o, DiagonalHeading(c.o, kDiagonalAhead, &left));
  }
  FlyStored(c, index, kFlyDelay);
}

void Movement_flythrough(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  CVisualObject* o = c.o;
  // ActivationDelay holds the entry side here, not a heading: -99 for the left and -100 for the
  // right. The side is fixed on the first call because x later crosses the middle of the screen.
  if (FirstCall(o)) o->ActivationDelay = (o->Position.x < kScreenMiddleX ? 1.0f : 0.0f) - kHeadingBias;
  const bool fromLeft = StoredHeading(o) > 0.5f;
  const auto P = [](float u) { return -u * u / kParabola; };
  // Distance travelled from the entry side, so one curve serves both directions.
  const float a = fromLeft ? o->Position.x : g_WorldWidth - kParabolaEdge - o->Position.x;
  const float b = a + kParabolaStep;
  // The heading follows the slope between this point and one 20 units further on. At a = 240 the
  // curve falls (260² - 240²) / 500 = 20 over those 20 units, so phi is pi/4 and the heading 3
  // pi/4 from the left or 5 pi/4 from the right. Near a = 0 the flight is almost straight across.
  const float phi = std::atan2(P(a) - P(b), kParabolaStep);
  const float h = fromLeft ? phi + kHalfPi : 3.0f * kHalfPi - phi;
  if (TurnTowards(o, h, c.dt) == 0) o->SetCommand(CMD_FORWARD);
  if (SinceFiringDelay(o, c.now) > kFlyDelay) Fire(c, index);
}

void Movement_flytransport(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  CVisualObject* o = c.o;
  ProcStateData& st = o->ProcState;
  if (FirstCall(o)) {
    bool left;
    StoreHeading(o, DiagonalHeading(o, kTransportAhead, &left));
    st.state = left ? TRANSPORT_CLIMB_LEFT : TRANSPORT_CLIMB_RIGHT;
    // WeaponLevel serves as the count of drops made so far.
    o->WeaponLevel = 0;
  }
  switch (st.state) {
    case TRANSPORT_CLIMB_LEFT:
    case TRANSPORT_CLIMB_RIGHT:
      // Forward flight waits until this height is reached. The side is carried over into the next
      // state, because it decides which drop zone applies.
      if (o->Position.y >= kTransportClimb)
        st.state = st.state == TRANSPORT_CLIMB_LEFT ? TRANSPORT_IN_LEFT : TRANSPORT_IN_RIGHT;
      o->SetCommand(CMD_UP);
      break;
    case TRANSPORT_IN_LEFT:
    case TRANSPORT_IN_RIGHT: {
      if (TurnTowards(o, StoredHeading(o), c.dt) == 0) o->SetCommand(CMD_FORWARD);
      const float zone = st.state == TRANSPORT_IN_LEFT ? kDropZoneRight : kDropZoneLeft;
      // From the left the zone covers x between 650 and 750. The state changes in the same step,
      // so the speed is halved only once.
      if (std::fabs(o->Position.x - zone) < kDropZoneHalf) {
        st.state = TRANSPORT_DROP;
        o->MovementSpeed *= 0.5f;
      }
      break;
    }
    case TRANSPORT_DROP:
      o->SetCommand(CMD_FORWARD);
      if (c.now - st.timer > kDropInterval) {
        st.timer = c.now;
        // Keeps the class index inside kDropClasses whatever WeaponLevel holds.
        const int n = o->WeaponLevel >= 0 && o->WeaponLevel < kDrops ? o->WeaponLevel : kDrops - 1;
        const float x = o->Position.x, z = o->Position.z;
        // The dropped object is placed on the ground below the transport, not at flying height.
        const CLandscape* land = world->Landscape();
        (void)Spawn(world, o, kDropClasses[n],
                    Vec3(x, land ? land->GetGroundHeight(x, z) : kOffMapHeight, z));
        o->WeaponLevel = int16_t(o->WeaponLevel + 1);
        // The fourth drop ends the run and doubles the speed, which undoes the earlier halving.
        // Subtracting pi reverses the stored heading and keeps ActivationDelay below the
        // first-call mark; TurnTowards wraps a negative heading.
        if (o->WeaponLevel >= kDrops) {
          st.state = TRANSPORT_OUT;
          o->MovementSpeed *= 2.0f;
          o->ActivationDelay -= kPi;  // turn back the way it came
        }
      }
      break;
    case TRANSPORT_OUT:
      if (TurnTowards(o, StoredHeading(o), c.dt) == 0) o->SetCommand(CMD_FORWARD);
      break;
    default:
      break;
  }
}

void Movement_flybysides(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  CVisualObject* o = c.o;
  ProcStateData& st = o->ProcState;
  if (FirstCall(o)) {
    st.state = SIDES_APPROACH;
    o->ActivationDelay = kStartedMark;
  }
  const Vec3& hero = c.hero->Position;
  switch (st.state) {
    case SIDES_APPROACH:
      // The yaw is written directly and stays fixed through the weave. With it, CMD_LEFT and
      // CMD_RIGHT move purely along x, and CMD_BACKWARD moves towards higher z.
      o->Rotation.y = -kHalfPi;  // facing the camera
      if (o->Position.z - hero.z >= kSidesAhead) st.state = SIDES_CHOOSE;
      o->SetCommand(CMD_FORWARD);
      break;
    case SIDES_CHOOSE:
      // WeaponLevel is the weaving direction, -1 for left and 1 for right, and starts towards the
      // hero's side.
      o->WeaponLevel = hero.x <= o->Position.x ? -1 : 1;
      st.state = SIDES_WEAVE;
      break;
    case SIDES_WEAVE: {
      const float W = g_WorldWidth;
      const float side = float(o->WeaponLevel);
      // The height changes fastest at mid-screen and not at all at the turning points: for a width
      // of 1000 the cosine is 1 at x = 500 and 0 at 300 and 700. The object rises on the way right
      // and sinks on the way left. The width must exceed twice kSidesMargin.
      o->Position.y += std::cos(kHalfPi * std::fabs(o->Position.x - W / 2.0f) / (W / 2.0f - kSidesMargin)) *
                       kSidesArc * side * c.dt;
      if (o->WeaponLevel == 1) {
        if (o->Position.x >= W - kSidesMargin)
          o->WeaponLevel = -1;
        else
          o->SetCommand(CMD_RIGHT);
      } else if (o->WeaponLevel == -1) {
        if (o->Position.x <= kSidesMargin)
          o->WeaponLevel = 1;
        else
          o->SetCommand(CMD_LEFT);
      }
      const float ahead = o->Position.z - hero.z;
      const float g = g_FarZ - kSidesFarMargin - o->Position.z;
      // Ammo remembers the distance mode between frames, and the slack of 30 keeps it from
      // flickering. At 320 units ahead, short of the far limit, neither test passes and the old
      // mode stays; beyond 330 it becomes SIDES_MODE_HOLD. At 250 ahead and still short of the
      // limit it becomes SIDES_MODE_BACK, which backs the object away.
      const float k = kSidesAhead - ahead;
      if (ahead <= kSidesAhead && o->Position.z < g_FarZ - kSidesFarMargin) {
        if (std::fmax(g, k) > kSidesSlack) o->Ammo = SIDES_MODE_BACK;
      } else if (std::fmax(-g, -k) > kSidesSlack) {
        o->Ammo = SIDES_MODE_HOLD;
      }
      if (o->Ammo == SIDES_MODE_BACK) o->SetCommand(CMD_BACKWARD);

      const float t = SinceFiringDelay(o, c.now);
      // The first three seconds on the clock are a pause, the next one is the burst, in which it
      // fires only while nearly in line with the hero; after that the clock restarts.
      if (t > kBurstPause) {
        if (t - kBurstPause < kBurstLength) {
          if (std::fabs(o->Position.x - hero.x) < kBurstInLine) Fire(c, index);
        } else {
          o->LastFireTime = c.now;
        }
      }
      break;
    }
    default:
      break;
  }
}

void Movement_bigboss(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  CVisualObject* o = c.o;
  ProcStateData& st = o->ProcState;
  if (FirstCall(o)) {
    st.state = 1;
    o->ActivationDelay = kStartedMark;
    o->WeaponLevel = 0;
  }
  if (o->Strength > 0.0f && o->Position.z <= g_FarZ - kBossGuardDepth) world->HoldScroll();
  if (st.state != 1 || c.now - st.timer <= kLaunchInterval) return;
  st.timer = c.now;
  const int kind = o->WeaponLevel == 1 ? 1 : 0;
  const Vec3 at = o->Position;
  (void)Spawn(world, o, kLaunchClasses[kind], at);
  o->WeaponLevel = int16_t(1 - kind);
}

void Movement_mine(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  c.o->Position.y += std::sin(kMineRate * SinceFiringDelay(c.o, c.now)) * c.dt / kBobReferenceStep;
}

void Movement_rot_Y_hero(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  const CVisualObject* parent = c.o->pParent;
  if (!parent) return;
  // The parent's yaw is subtracted because the head's rotation is relative to its base. With the
  // parent at yaw pi/2 this equals the heading a free-standing object would use. The parent's
  // position is used for aiming, and a head without a parent is left alone.
  const float h = -parent->Rotation.y - std::atan2(parent->Position.z - HeroPointZ(c.hero),
                                                   parent->Position.x - c.hero->Position.x);
  (void)TurnTowards(c.o, h, c.dt);
}

void Movement_fire(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  // Fires without aiming, along whatever yaw the object has.
  if (SinceFiringDelay(c.o, c.now) > kStandFireDelay) Fire(c, index);
}

void Movement_bonus(ObjectWorld* world, int index) {
  Ctx c;
  if (!Get(world, index, &c)) return;
  c.o->Position.y +=
      kBonusBob * std::sin(kBonusRate * SinceFiringDelay(c.o, c.now)) * c.dt / kBobReferenceStep;
  c.o->Rotation.y += c.dt;
}
