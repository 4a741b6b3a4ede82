#include "tools/bot/BotPilot.h"

#include <algorithm>
#include <cmath>

#include "game/CGame.h"
#include "game/GameInput.h"
#include "landscape/CLandscape.h"
#include "objects/CVisualObject.h"
#include "objects/Weapons.h"

namespace {

constexpr float kHorizon = 0.7f;      // seconds of the future each steering choice is judged over
constexpr float kSampleStep = 0.05f;  // between two looks into that future
constexpr float kDangerWeight = 1000.0f;
constexpr float kHeroReach = 0.7f;     // enemy shots reach the hero within this share of the radii
constexpr float kSafetyMargin = 1.6f;  // the danger fades out between one and this many reaches
constexpr float kBulletSpeedFallback = 650.0f;
constexpr float kAimLook = 0.15f;  // seconds ahead the steering is judged for lining up
constexpr float kAimWeight = 1.0f;
constexpr float kHomeWeight = 0.25f;
constexpr float kHomeDepth = 40.0f;  // the hero waits this far ahead of the back of its window
constexpr float kBackStop = 135.0f;  // the hero's window in the scene window, from its back edge
constexpr float kFrontSlack = 110.0f;
constexpr float kWindowShare = 0.25f;
constexpr float kWindowBack = 100.0f;
constexpr float kScreenMargin = 0.7f;  // of the hero's radius kept inside the screen
constexpr float kTopEdge = 0.03f;      // hero shots go out at the top of the screen
constexpr float kBonusReachAhead = 260.0f;
constexpr float kRocketStrength = 150.0f;
constexpr float kRocketLine = 14.0f;
constexpr float kBombStrength = 90.0f;
constexpr float kBombNear = 110.0f;  // a bomb lands about 175 units ahead of the hero
constexpr float kBombFar = 260.0f;
constexpr float kBombSide = 90.0f;

bool IsBonus(const CVisualObject* o) {
  return o->TypeCode >= BONUS_LIFE && o->TypeCode <= BONUS_SCORE;
}

// Screen position of the middle of the rectangle the game's hit test uses for o.
Vec3 ScreenCentre(const CGame& game, const CVisualObject* o, const Vec3& at) {
  const float r = CGame::Radius(o);
  return game.ProjectPoint(Vec3(at.x + o->JunctionX, at.y + o->JunctionY + 0.5f * r, at.z + o->JunctionZ));
}

struct Threat {
  Vec3 position;
  Vec3 velocity;
  float reach = 0.0f;
};

}  // namespace

void BotPilot::Reset() {
  seen_.clear();
  lastNow_ = -1.0f;
  lateral_ = forward_ = 0;
  enemyInView_ = false;
}

Vec3 BotPilot::Velocity(const CVisualObject* object, float now) {
  auto it = seen_.find(object);
  if (it == seen_.end()) {
    seen_[object] = Seen{object->Position, Vec3(), now};
    return Vec3();
  }
  Seen& s = it->second;
  const float dt = now - s.time;
  if (dt > 0.0f) {
    const Vec3 v = (object->Position - s.position) * (1.0f / dt);
    // A jump (a slot reused by another object, a wreck put in place) is no motion.
    const bool jump = std::fabs(v.x) > 2000.0f || std::fabs(v.z) > 2000.0f;
    s.velocity = jump ? Vec3() : s.velocity * 0.5f + v * 0.5f;
    s.position = object->Position;
    s.time = now;
  }
  return s.velocity;
}

void BotPilot::Decide(const CGame& game, GameInput* input) {
  for (int a : {ACTION_LEFT, ACTION_RIGHT, ACTION_FORWARD, ACTION_BACKWARD, ACTION_PRIMARY, ACTION_SECONDARY,
                ACTION_BOMB})
    input->SetHeld(a, false);
  enemyInView_ = false;
  if (game.Mode() != GM_RUNNING || game.ActiveCount() == 0) return;
  const CVisualObject* hero = game.ActiveObject(0);
  const float now = game.Now();
  if (now < lastNow_) seen_.clear();
  lastNow_ = now;
  if (!(hero->Strength > 0.0f) || !hero->isActive) return;

  const float heroR = CGame::Radius(hero);
  const float speed = hero->MovementSpeed;
  const Vec3 h = hero->Position;

  // The hero's window: the scroll carries it; the steering moves it inside.
  const float zMin = g_NearZ + kBackStop;
  const float zMax = g_NearZ + kFrontSlack + kWindowShare * (g_FarZ - g_NearZ - kWindowBack);
  // The screen's sides at the hero's depth, from the camera's projection (linear in x there).
  const Viewport vp = game.CurrentViewport();
  const Vec3 s0 = game.ProjectPoint(Vec3(0.0f, h.y, h.z));
  const Vec3 s1 = game.ProjectPoint(Vec3(g_WorldWidth, h.y, h.z));
  float xLo = 0.0f, xHi = g_WorldWidth;
  const float k = (s1.x - s0.x) / g_WorldWidth;
  if (std::fabs(k) > 1e-6f) {
    const float xa = (0.0f - s0.x) / k, xb = (float(vp.width) - s0.x) / k;
    const float margin = kScreenMargin * heroR + 6.0f;
    xLo = std::max(0.0f, std::min(xa, xb) + margin);
    xHi = std::min(g_WorldWidth, std::max(xa, xb) - margin);
  }

  // What threatens the hero, what to shoot and what to collect.
  Threat threats[kMaxLevelObjects];
  int threatCount = 0;
  const CVisualObject* target = nullptr;
  Vec3 targetVelocity;
  float targetRank = 1e30f;
  const CVisualObject* bonus = nullptr;
  float bonusRank = 1e30f;
  int groundNearBomb = 0;
  bool bombTarget = false;
  for (int i = 1; i < game.ActiveCount(); ++i) {
    const CVisualObject* o = game.ActiveObject(i);
    if (o == nullptr) continue;
    const Vec3 v = Velocity(o, now);
    if (o->IsBullet()) {
      if (!o->isEnemy || threatCount >= kMaxLevelObjects) continue;
      const float yaw = o->Rotation.y, pitch = o->Rotation.x;
      const float s = o->MovementSpeed;
      const float r = o->pMesh ? CGame::Radius(o) : o->ScaleFactor;
      threats[threatCount++] = {o->Position, Vec3(-std::cos(yaw) * s, std::tan(pitch) * s, std::sin(yaw) * s),
                                (r + heroR) * kHeroReach};
      continue;
    }
    if (IsBonus(o)) {
      const float dz = o->Position.z - h.z;
      if (dz > -10.0f && dz < kBonusReachAhead && o->Position.x > xLo - 20.0f &&
          o->Position.x < xHi + 20.0f) {
        const float rank = dz + std::fabs(o->Position.x - h.x) * 0.5f;
        if (rank < bonusRank) {
          bonusRank = rank;
          bonus = o;
        }
      }
      continue;
    }
    if (!o->isEnemy || !(o->Strength > 0.0f) || o->IsChild()) continue;
    const float r = CGame::Radius(o);
    // Only what is in play and flies near the hero's height can ram it; anything can be shot.
    if (o->isActive && std::fabs(o->Position.y - h.y) < heroR + r + 20.0f && threatCount < kMaxLevelObjects)
      threats[threatCount++] = {o->Position, v, heroR + r};
    const float dz = o->Position.z - h.z;
    if (dz < 15.0f) continue;
    const Vec3 c = ScreenCentre(game, o, o->Position);
    if (vp.height > 0 && c.y / float(vp.height) < kTopEdge + 0.02f) continue;  // beyond the shots' reach
    if (c.x < 0.0f || c.x > float(vp.width)) continue;
    enemyInView_ = true;
    float rank = dz;
    if (o->isFlying) rank -= 150.0f;            // what flies comes at the hero
    if (o->pVOGun || o->pChild) rank -= 60.0f;  // what shoots first
    if (rank < targetRank) {
      targetRank = rank;
      target = o;
      targetVelocity = v;
    }
    if (!o->isFlying && dz > kBombNear && dz < kBombFar && std::fabs(o->Position.x - h.x) < kBombSide) {
      ++groundNearBomb;
      if (o->Strength >= kBombStrength) bombTarget = true;
    }
  }

  // Where to line up: under the target's projected path, leading a moving target.
  float aimX = h.x;
  bool aiming = false;
  float aimDz = 1e30f;
  if (target != nullptr) {
    const CVisualObject* gun =
        hero->PrimaryWeapon == WEAPON_PLASMA && hero->pVOPlasma ? hero->pVOPlasma.get() : hero->pVOGun.get();
    const float shotSpeed = gun && gun->MovementSpeed > 0.0f ? gun->MovementSpeed : kBulletSpeedFallback;
    Vec3 at = target->Position;
    for (int pass = 0; pass < 2; ++pass) {
      const Vec3 c = ScreenCentre(game, target, at);
      // The depth at which a shot at the hero's height crosses the target's screen height.
      float lo = h.z, hi = h.z + 3000.0f;
      for (int n = 0; n < 40; ++n) {
        const float mid = 0.5f * (lo + hi);
        const Vec3 p = game.ProjectPoint(Vec3(h.x, h.y, mid));
        if (p.y > c.y)
          lo = mid;
        else
          hi = mid;
      }
      const float z = 0.5f * (lo + hi);
      const Vec3 p0 = game.ProjectPoint(Vec3(h.x, h.y, z));
      const Vec3 p1 = game.ProjectPoint(Vec3(h.x + 10.0f, h.y, z));
      const float kx = (p1.x - p0.x) / 10.0f;
      if (std::fabs(kx) > 1e-6f) aimX = h.x + (c.x - p0.x) / kx;
      const float t = std::max(0.0f, z - h.z) / shotSpeed;
      at = target->Position + targetVelocity * t;
      aimDz = z - h.z;
    }
    aiming = true;
  }
  float homeZ = zMin + kHomeDepth;
  if (bonus != nullptr && (!aiming || bonusRank + 80.0f < aimDz || !enemyInView_)) {
    aimX = bonus->Position.x;
    homeZ = bonus->Position.z;
    aiming = true;
  }
  aimX = std::clamp(aimX, xLo, xHi);

  // Each steering choice held over the horizon: the danger it meets, and how it lines up.
  float best = 1e30f;
  int bestLat = 0, bestFwd = 0;
  for (int lat = -1; lat <= 1; ++lat)
    for (int fwd = -1; fwd <= 1; ++fwd) {
      float danger = 0.0f;
      for (int t_ = 1; float(t_) * kSampleStep <= kHorizon; ++t_) {
        const float t = float(t_) * kSampleStep;
        const float scroll = kScrollSpeed * t;
        const float x = std::clamp(h.x + float(lat) * speed * t, xLo, xHi);
        const float z = std::clamp(h.z + scroll + float(fwd) * speed * t, zMin + scroll, zMax + scroll);
        const Vec3 p(x, h.y, z);
        const float weight = 1.0f - 0.5f * t / kHorizon;
        for (int n = 0; n < threatCount; ++n) {
          const Threat& th = threats[n];
          const Vec3 q = th.position + th.velocity * t;
          const Vec3 d = p - q;
          const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
          const float closeness = dist / std::max(th.reach, 1.0f);
          if (closeness < kSafetyMargin)
            danger +=
                weight * (closeness < 1.0f ? 1.0f : (kSafetyMargin - closeness) / (kSafetyMargin - 1.0f));
        }
      }
      const float look = kAimLook;
      const float x = std::clamp(h.x + float(lat) * speed * look, xLo, xHi);
      const float z = std::clamp(h.z + float(fwd) * speed * look, zMin, zMax);
      float cost = kDangerWeight * danger;
      if (aiming) cost += kAimWeight * std::fabs(x - aimX);
      cost += kHomeWeight * std::fabs(z - std::clamp(homeZ, zMin, zMax));
      // Steady hands: a change of mind costs a little.
      if (lat != lateral_) cost += 0.5f;
      if (fwd != forward_) cost += 0.5f;
      if (cost < best) {
        best = cost;
        bestLat = lat;
        bestFwd = fwd;
      }
    }
  // Within a frame's step of the line: hold still rather than swing across it.
  if (aiming && best < kDangerWeight * 0.01f && std::fabs(h.x - aimX) < speed * game.FrameTime() * 1.5f)
    bestLat = 0;
  lateral_ = bestLat;
  forward_ = bestFwd;
  if (bestLat < 0) input->SetHeld(ACTION_LEFT, true);
  if (bestLat > 0) input->SetHeld(ACTION_RIGHT, true);
  if (bestFwd > 0) input->SetHeld(ACTION_FORWARD, true);
  if (bestFwd < 0) input->SetHeld(ACTION_BACKWARD, true);

  // Fire at whatever is in view; rockets at the strong ones in line, bombs on what stands ahead.
  if (enemyInView_) input->SetHeld(ACTION_PRIMARY, true);
  if (target != nullptr && target->Strength >= kRocketStrength && std::fabs(h.x - aimX) < kRocketLine)
    input->SetHeld(ACTION_SECONDARY, true);
  if (bombTarget || groundNearBomb >= 2) input->SetHeld(ACTION_BOMB, true);
}
