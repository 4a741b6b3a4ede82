// What happens when things meet: the hero collecting bonuses, enemies ramming
// the hero, bullets hitting (enemy bullets by distance, the hero's by a
// screen-space crossing test), bombs bursting on the ground, kills with their
// score and bonus drops, and destroyed objects turning into their wrecks.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/Random.h"
#include "game/CGame.h"
#include "objects/CVOClasses.h"

namespace {

constexpr float kGroundBurst = 111.614586f;  // 175 below the hero height, as the design writes it (a float
                                             // step under kHeroHeight - kFallRange)
constexpr float kFallRange = 175.0f;
constexpr float kHeroReach = 0.7f;  // enemy bullets reach the hero within this share of the radii
// Measured centre to centre, so the size of a target does not bring it into a bomb's reach.
constexpr float kAreaRadius = 200.0f;
constexpr float kHitTestInterval = 0.05f;
constexpr float kTopEdge = 0.03f;  // of the viewport height
constexpr float kBulletGone = 1000.0f;
// A kill sets the strength to exactly this, however far below zero the damage went. The tests for
// Strength > 0 then pass the object over, so it is not killed twice.
constexpr float kKilled = -1.0f;

float Distance3(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Distance from p to the nearest point of the segment from a to b.
float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a, ap = p - a;
  const float length2 = Vec3Dot(&ab, &ab);
  const float t = length2 > 0.0f ? std::clamp(Vec3Dot(&ap, &ab) / length2, 0.0f, 1.0f) : 0.0f;
  return Distance3(p, a + ab * t);
}

// Damage d on an object with armour: half goes to the armour, the rest to the strength,
// and armour that would go below 0 is taken from the strength. True when the armour ran out.
bool DamageArmoured(CVisualObject* t, float d) {
  // With armour 10, strength 100 and damage 30, armour drops to -5 and strength to 85. The missing
  // 5 then comes off the strength, leaving 80 and armour 0, so the full 30 is paid.
  t->Armour -= d * 0.5f;
  t->Strength -= d - d * 0.5f;
  if (t->Armour >= 0.0f) return false;
  t->Strength += t->Armour;
  t->Armour = 0.0f;
  return true;
}

// The z part of the cross product: zero for parallel vectors, with a sign that tells which way b
// turns from a. SegmentsCross builds on it.
float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

}  // namespace

float CGame::Radius(const CVisualObject* object) {
  return object->MeshRadius() * object->ScaleFactor;
}

int CGame::ResolveEntry(int index) {
  if (index < 1 || index >= activeCount) return 0;
  CVisualObject* e = activeObjects[size_t(index)];
  CVisualObject* hero = activeObjects[0];
  const float reach = Radius(hero) + Radius(e);

  if (e->TypeCode >= BONUS_LIFE && e->TypeCode <= BONUS_SCORE &&
      std::fabs(e->Position.x - hero->Position.x) + std::fabs(e->Position.z - hero->Position.z) < reach) {
    ApplyBonus(e);
    StartObjectEffects(e->DestroyEffect, e, Vec3(), Vec3(), true);
    return RemoveActiveObject(index);
  }

  if (e->Strength > 0.0f && !e->IsBullet() && e->isActive && e->isEnemy && hero->isActive &&
      Distance3(e->Position, hero->Position) < reach) {
    // The difficulty's factor comes first: armour only shares out what the hit costs.
    const float d = record.damageFactor * e->Strength;
    if (hero->Armour > 0.0f) {
      if (DamageArmoured(hero, d)) ShiftArmourLook(hero, -1);
    } else {
      hero->Strength -= d;
    }
    pHost->Rumble(kRamRumble, kRamRumbleSeconds);
    // An enemy without a wreck keeps ramming while it touches the hero; it is one kill.
    CountKill(e);
    if (e->Destroyed2Class != 0) TransformToWreck(e);
    return 0;
  }

  if (!e->IsBullet()) return 0;
  const int before = activeCount;
  CVisualObject* target = nullptr;
  if (e->isEnemy) {
    target = EnemyBulletTarget(index);
  } else if (BombHitsGround(index)) {
    AreaDamage(index);
    return before - activeCount;
  } else {
    const int j = HitTestBullet(index);
    if (j >= 0) target = activeObjects[size_t(j)];
  }
  if (target != nullptr) BulletHit(index, target);
  return before - activeCount;
}

CVisualObject* CGame::EnemyBulletTarget(int bulletIndex) {
  if (bulletIndex < 0 || bulletIndex >= activeCount) return nullptr;
  const CVisualObject* e = activeObjects[size_t(bulletIndex)];
  const float own = e->pMesh ? Radius(e) : e->ScaleFactor;
  CVisualObject* hero = activeObjects[0];
  // The path the shot covered this frame, not only where it ended: at 30 frames a second a fast shot moves
  // farther in a frame than the hero is wide.
  const Vec3 from = e->StepTime == now ? e->StepStart : e->Position;
  if (!hero->IsBullet() && !hero->IsChild() && hero->pMesh != nullptr && hero->Strength > 0.0f &&
      DistanceToSegment(hero->Position, from, e->Position) <= (own + Radius(hero)) * kHeroReach)
    return hero;
  if (resolvingHits_) {
    if (!targets_.Built()) targets_.Build(activeObjects.data(), activeCount);
    return targets_.FirstWithin(e->Position, own);
  }
  // Outside a frame's resolution (a single entry resolved on its own) the list is walked.
  for (int j = 1; j < activeCount; ++j) {
    CVisualObject* t = activeObjects[size_t(j)];
    if (CTargetGrid::IsTarget(t) && Distance3(e->Position, t->Position) <= own + Radius(t)) return t;
  }
  return nullptr;
}

void CGame::BulletHit(int bulletIndex, CVisualObject* target) {
  CVisualObject* b = activeObjects[size_t(bulletIndex)];
  const bool heroBullet = !b->isEnemy;
  const bool targetIsHero = activeCount > 0 && target == activeObjects[0];
  if (heroBullet) record.hits = SaturatedAdd(record.hits, 1);
  if (targetIsHero && !heroBullet) pHost->Rumble(kBulletRumble, kBulletRumbleSeconds);

  const float d = targetIsHero ? record.damageFactor * b->Strength : b->Strength;
  if (target->Armour > 0.0f) {
    if (DamageArmoured(target, d) && targetIsHero) ShiftArmourLook(target, -1);
  } else {
    target->Strength -= d;
  }

  if (target->Strength <= 0.0f) {
    target->Strength = kKilled;
    if (heroBullet) {
      record.missionScore = SaturatedAdd(record.missionScore, target->Score);
      if (target->Score > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(target->Score));
        (void)popupMessages.Add(pDevice, projection, view, target->Position.x, target->Position.y,
                                target->Position.z, text);
      }
      CountKill(target);
      DropBonus(target);
    }
    if (target->Destroyed2Class != 0) TransformToWreck(target);
  }
  target->LastHitTime = now;

  const float r = Radius(b);
  const float yaw = b->Rotation.y;
  b->LifeEffectOffset = Vec3(-std::cos(yaw) * r, 0.0f, std::sin(yaw) * r);
  StartObjectEffects(b->DestroyEffect, b, Vec3(), b->LifeEffectOffset, targetIsHero);
  // A wreck may have given up its chain: the bullet's entry is looked up again.
  for (int i = 0; i < activeCount; ++i)
    if (activeObjects[size_t(i)] == b) {
      (void)RemoveActiveObject(i);
      break;
    }
}

void CGame::AreaDamage(int bulletIndex) {
  CVisualObject* b = activeObjects[size_t(bulletIndex)];
  int damaged = 0;
  for (int j = 1; j < activeCount; ++j) {
    CVisualObject* t = activeObjects[size_t(j)];
    // Bullets are not enemies to destroy, and a kill is counted once.
    if (t == b || !t->isEnemy || t->IsBullet() || !(t->Strength > 0.0f)) continue;
    if (!(Distance3(t->Position, b->Position) < kAreaRadius)) continue;
    t->Strength -= b->Strength;
    ++damaged;
    if (t->Strength <= 0.0f) {
      t->Strength = kKilled;
      CountKill(t);
      if (t->Destroyed2Class != 0) TransformToWreck(t);
    }
    t->LastHitTime = now;
  }
  if (damaged > 0) record.hits = SaturatedAdd(record.hits, 1);  // one bomb, one hit however many it reaches

  b->Rotation = Vec3();
  const float r = Radius(b);
  b->LifeEffectOffset = Vec3(-r, 0.0f, 0.0f);
  StartObjectEffects(b->DestroyEffect, b, Vec3(), b->LifeEffectOffset, true);
  for (int i = 0; i < activeCount; ++i)
    if (activeObjects[size_t(i)] == b) {
      (void)RemoveActiveObject(i);
      break;
    }
}

// The new bonus is appended to the active list and belongs to that list alone. Nothing is dropped
// when no slot is filled, the list is full or the class is unknown.
void CGame::DropBonus(const CVisualObject* killed) {
  int n = 0;
  // n ends one past the last filled slot, and names under two characters count as empty. Slots
  // filled, empty, filled give n = 3, so a draw can still land on the gap.
  for (int k = 0; k < kBonusSlots; ++k)
    if (std::strlen(killed->BonusList[k]) >= 2) n = k + 1;
  if (n == 0) return;
  // BonusCreation 0 takes the first slot without a draw. Otherwise a draw that reaches n means no
  // bonus this time.
  const int k = killed->BonusCreation == 0 ? 0 : RandomInt(0, n);
  if (k >= n) return;
  const char* name = killed->BonusList[k];
  if (std::strlen(name) < 2) {
    LogMessagef(0, "DropBonus: bonus entry %d of the destroyed object is empty, nothing dropped", k + 1);
    return;
  }
  const Vec3 at(killed->Position.x, kHeroHeight, killed->Position.z);
  if (AddActiveObject(GetBonusType(name), name) == 0) return;
  // The new entry is last only until the next sort, so it is fetched at once.
  CVisualObject* bonus = activeObjects[size_t(activeCount - 1)];
  bonus->isEnemy = 0;
  bonus->Position = at;
  bonus->StartPoint = at;
  bonus->EndPoint = at;
}

void CGame::TransformToWreck(CVisualObject* w) {
  targets_.Clear();  // the wreck is another object: it may stand in the way or not
  DetachObjectEffects(w);
  w->LifeEffectsStarted = 0;
  StartObjectEffects(w->DestroyEffect, w, Vec3(), Vec3(), true);
  if (w->pChild != nullptr) {
    SetChainActive(w->pChild, 0);
    (void)removeObject_helper(w->pChild);
    SortActiveObjects();
  }
  if (gp_VOClasses == nullptr) return;
  const Vec3 position = w->Position;
  gp_VOClasses->SetDistinctAttrs2(w, w->Destroyed2Class);
  w->Position = position;
  // A boss's next stage is an enemy of its own: it appears now and is killed on its own.
  if (w->isEnemy && w->Strength > 0.0f && !w->IsChild()) {
    w->KillCounted = 0;
    CountAppearance(w);
  }
}

void CGame::CountAppearance(const CVisualObject* object) {
  if (object->isEnemy && !object->IsBullet() && !object->IsChild())
    record.enemiesInMission = SaturatedAdd(record.enemiesInMission, 1);
}

void CGame::CountKill(CVisualObject* object) {
  // Parts of an enemy (its child chain) go with it and are not counted, as they do not appear.
  if (!object->isEnemy || object->IsBullet() || object->IsChild() || object->KillCounted) return;
  object->KillCounted = 1;
  record.enemiesDestroyed = SaturatedAdd(record.enemiesDestroyed, 1);
}

void CGame::ApplyBonus(const CVisualObject* bonus) {
  CVisualObject* hero = activeObjects[0];
  switch (bonus->TypeCode) {
    case BONUS_LIFE:
      record.lives = OneLifeMore(record.lives);
      break;
    case BONUS_HEALTH: {
      const float full = HeroClassStrength();
      hero->Strength = std::fmin(hero->Strength + 0.25f * full, full);
      break;
    }
    case BONUS_AMMO_GUN:
      UpgradeGun();
      break;
    case BONUS_AMMO_ROCKET:
      UpgradeRocket();
      break;
    case BONUS_AMMO_PLASMA:
      UpgradePlasma();
      break;
    case BONUS_BOMB:
      AddBombs();
      break;
    case BONUS_ARMOR:
      ApplyArmour();
      break;
    case BONUS_SCORE:
      record.missionScore = SaturatedAdd(record.missionScore, bonus->Score);
      if (bonus->Score > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(bonus->Score));
        (void)popupMessages.Add(pDevice, projection, view, bonus->Position.x, bonus->Position.y,
                                bonus->Position.z, text);
      }
      break;
    default:  // invisibility, the reserved code and speed do nothing
      break;
  }
}

// Besides answering, this tips the bomb's nose down during the second half of its fall. Three
// quarters of the way down the pitch is -0.75 of a right angle, or -67.5 degrees.
bool CGame::BombHitsGround(int bulletIndex) {
  CVisualObject* b = activeObjects[size_t(bulletIndex)];
  const float q = (kHeroHeight - b->Position.y) / kFallRange;
  if (q > 0.5f && q < 1.0f) b->Rotation.x = -kHalfPi * q;
  return b->Position.y <= kGroundBurst;
}

// Projects two opposite corners of a box around the object: the upper far one and the lower near
// one. For a radius of 4 the box reaches 3 to each side, 4 up from the centre and 1 in depth
// either way.
void CGame::ComputeScreenRect(CVisualObject* t) {
  const float r = Radius(t);
  const Vec3 c = t->Position + Vec3(t->JunctionX, t->JunctionY, t->JunctionZ);
  const Vec3 a = ProjectPoint(Vec3(c.x - 0.75f * r, c.y + r, c.z + 0.25f * r));
  const Vec3 b = ProjectPoint(Vec3(c.x + 0.75f * r, c.y, c.z - 0.25f * r));
  t->ScreenRect[0] = a.x;
  t->ScreenRect[1] = a.y;
  t->ScreenRect[2] = a.z;
  t->ScreenRect[3] = b.x;
  t->ScreenRect[4] = b.y;
  t->ScreenRect[5] = b.z;
}

// Solves a1 + t*r = b1 + u*s. For (0,0)-(4,4) and (0,4)-(4,0), denom is -32 and both products are
// -16, so t and u are 0.5 and the segments cross. End points count as crossing.
bool CGame::SegmentsCross(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2) {
  const Vec2 r{a2.x - a1.x, a2.y - a1.y};
  const Vec2 s{b2.x - b1.x, b2.y - b1.y};
  const float denom = Cross(r, s);
  // Parallel segments, even overlapping ones, and segments of no length count as not crossing.
  // This also keeps the divisions below from dividing by zero.
  if (denom == 0.0f) return false;
  const Vec2 q{b1.x - a1.x, b1.y - a1.y};
  const float t = Cross(q, s) / denom;
  const float u = Cross(q, r) / denom;
  return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

// Returns the entry the bullet hits, or -1. The caller must use the number before anything sorts
// or shortens the active list.
int CGame::HitTestBullet(int bulletIndex) {
  CVisualObject* b = activeObjects[size_t(bulletIndex)];
  const Viewport vp = CurrentViewport();
  const float yaw = b->Rotation.y;
  const float pitch = b->Rotation.x;
  // The direction the bullet flies in (forward at yaw moves by (-cos, sin) in x and z).
  const Vec3 u(-std::cos(yaw), std::sin(pitch), std::sin(yaw));
  // The tested path runs from one frame's travel behind the bullet to one ahead, so that a fast
  // bullet does not step over a thin object between two frames.
  const float step = frameTime * b->MovementSpeed;
  const Vec3 back = ProjectPoint(b->Position - u * step);
  const Vec3 front = ProjectPoint(b->Position + u * step);
  const bool heroBullet = !b->isEnemy;

  // Screen y grows downwards: with a viewport 600 high, a hero bullet bursts here once its front
  // is above y = 18.
  if (heroBullet && vp.height > 0 && front.y / float(vp.height) < kTopEdge) {
    DetachObjectEffects(b);
    b->LifeEffectsStarted = 0;
    const float r = Radius(b);
    StartObjectEffects(b->DestroyEffect, b, Vec3(), Vec3(-std::cos(yaw) * r, 0.0f, std::sin(yaw) * r), false);
    b->pVOGun.reset();
    // The bullet keeps its entry and is only moved far ahead in z, so the caller's entry numbers
    // stay valid.
    b->Position.z += kBulletGone;
    return -1;
  }
  // While the bullet still holds pVOGun, its first test waits until the interval has passed since
  // LastFireTime. Releasing it below lets later frames test without a wait.
  if (b->pVOGun && now - b->LastFireTime < kHitTestInterval) return -1;
  b->pVOGun.reset();
  b->LastFireTime = now;

  const Vec2 s1{back.x, back.y};
  const Vec2 s2{front.x, front.y};
  // At these yaws sin(yaw) is negative and the bullet moves towards smaller z. SortActiveObjects
  // orders each run by rising z, so walking the list in the direction of flight meets nearer
  // objects first.
  const bool downwards = yaw < 0.0f || yaw > kPi;
  const int stepIndex = downwards ? -1 : 1;
  for (int j = bulletIndex + stepIndex; j >= 0 && j < activeCount; j += stepIndex) {
    CVisualObject* t = activeObjects[size_t(j)];
    if (t->IsBullet() || t->IsChild() || t->pMesh == nullptr || !(t->Strength > 0.0f)) continue;
    if (!heroBullet && !t->isStatic && j != 0) continue;
    if (heroBullet && (t == b || j == 0)) continue;
    ComputeScreenRect(t);
    const float x0 = t->ScreenRect[0], y0 = t->ScreenRect[1], x1 = t->ScreenRect[3], y1 = t->ScreenRect[4];
    const Vec2 c00{x0, y0}, c10{x1, y0}, c11{x1, y1}, c01{x0, y1};
    if (SegmentsCross(s1, s2, c00, c10) || SegmentsCross(s1, s2, c10, c11) ||
        SegmentsCross(s1, s2, c11, c01) || SegmentsCross(s1, s2, c01, c00))
      return j;
  }
  return -1;
}
