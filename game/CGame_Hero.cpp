// The hero: the game's side of the mouse and of the player's actions (steering,
// fire, pause and the view), the hero's motion step
// (steering inputs, the forward drift with the scroll, the window of the scene
// and the edges of the screen), bank and pitch, death and respawn, the highest
// weapon levels and the weapon and armour bonuses.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/Log.h"
#include "game/CGame.h"
#include "media/CSkinnedMesh.h"
#include "objects/CVOClasses.h"
#include "objects/Movement.h"
#include "objects/Weapons.h"
#include "platform/Mouse.h"

namespace {

constexpr float kInputScale = 0.01f;  // world units per frame per squared input
constexpr float kTiltGain = 10.0f;
constexpr float kNoInput = 1e-7f;
constexpr int kEdgeSearchSteps = 24;      // halvings that put the craft on the screen's edge
constexpr float kFirstDeathTick = 1e-6f;  // a death in a frame without elapsed time still counts once
constexpr int16_t kAmmoLimit = 32767;
constexpr int kGunAmmoBonus = 999;
constexpr int kRocketAmmoBonus = 8;
constexpr int kBombBonus = 3;
constexpr const char* kDeadHeroMesh = "hero_01_d.x";
constexpr const char* kGunClass = "machinegun%01i_weapon_Hero";
constexpr const char* kRocketClass = "rocket%01i_weapon_Hero";
constexpr const char* kPlasmaClass = "plasma%01i_weapon_Hero";

// Levels must be numbered without gaps, because the search ends at the first missing class: with
// levels 1, 2 and 4 defined the result is 2. It is 0 without a class list or without level 1.
int MaxLevel(const char* pattern) {
  if (gp_VOClasses == nullptr) return 0;
  int level = 0;
  char name[kMeshFilenameSize];
  for (int n = 1; n <= kMaxWeaponLevel; ++n) {
    std::snprintf(name, sizeof name, pattern, n);
    if (gp_VOClasses->FindClass(name) < 0) break;
    level = n;
  }
  return level;
}

// The sum is made in int and cut before it is narrowed: 32000 + 999 gives 32767, where a plain
// 16-bit result would turn negative.
int16_t AddAmmo(int16_t ammo, int amount) {
  return int16_t(std::min(int(ammo) + amount, int(kAmmoLimit)));
}

// The weapon record takes the attributes of the class of its level; its level and
// ammunition before the change stay. False when the class does not exist.
bool ApplyWeaponLevel(CVisualObject* weapon, const char* pattern, int level) {
  if (gp_VOClasses == nullptr) return false;
  char name[kMeshFilenameSize];
  std::snprintf(name, sizeof name, pattern, level);
  const int index = gp_VOClasses->getClassID(name);
  const CVisualObject* cls = gp_VOClasses->ClassOf(index);
  if (cls == nullptr) return false;
  // The ammunition is saved first, and class, level and ammunition are written after the copy, so
  // whatever CopyDistinctAttrs brings over from the class cannot replace them. A missing class has
  // already returned with the weapon untouched.
  const int16_t ammo = weapon->Ammo;
  CopyDistinctAttrs(weapon, cls);
  weapon->ClassID = int16_t(index);
  weapon->WeaponLevel = int16_t(level);
  weapon->Ammo = ammo;
  return true;
}

// The steering input for a share of full key steering. The hero moves by the square of its input,
// so the root makes the speed follow the share: half a stick, half the speed.
int32_t SteeringInput(float share) {
  return int32_t(std::lround(float(kKeySteering) * std::sqrt(std::clamp(share, 0.0f, 1.0f))));
}

// How far the craft reaches from its position whatever its bank and pitch: its bounding sphere
// turns about the model's origin.
float CraftReach(const CVisualObject* hero) {
  if (hero->pMesh == nullptr) return 0.0f;
  const Vec3 centre = hero->pMesh->SphereCentre();
  return (Vec3Length(&centre) + hero->pMesh->SphereRadius()) * hero->ScaleFactor;
}

// Without a class record the object's present strength counts as its full strength, so the health
// bar of a living hero then shows 100 percent.
float ClassStrength(const CVisualObject* object) {
  const CVisualObject* cls = gp_VOClasses ? gp_VOClasses->ClassOf(object->ClassID) : nullptr;
  return cls ? cls->Strength : object->Strength;
}

}  // namespace

// The results are the ceilings for the Upgrade methods, which read a result of 0 as level 1.
void CGame::FindMaxWeaponLevels() {
  maxGunLevel = MaxLevel(kGunClass);
  maxRocketLevel = MaxLevel(kRocketClass);
  maxPlasmaLevel = MaxLevel(kPlasmaClass);
}

void CGame::ResetMouseMovement() {
  forwardInput = 0;
  lateralInput = 0;
  mouseLateralMove = mouseForwardMove = 0.0f;
  lateralFromMouse = forwardFromMouse = false;
  for (bool& f : fireFlags) f = false;
}

void CGame::HandleGameInput() {
  if (activeCount == 0) return;
  CVisualObject* hero = activeObjects[0];
  // A lapsed input also drops what the mouse's distance still had to go.
  if (now - lastLateralMotionTime > kInputHold) {
    lateralInput = 0;
    lateralFromMouse = false;
    mouseLateralMove = 0.0f;
  }
  if (now - lastForwardMotionTime > kInputHold) {
    forwardInput = 0;
    forwardFromMouse = false;
    mouseForwardMove = 0.0f;
  }

  Mouse* mouse = pHost->MouseDevice();
  if ((editMode || hero->Strength > 0.0f) && mouse != nullptr && mouse->PollDataEvent()) {
    MouseRecord records[kMouseReadCount];
    uint32_t count = kMouseReadCount;
    const HRESULT hr = mouse->GetDeviceData(records, &count);
    if (Failed(hr) || count == 0) {
      LogMessage("Mouse->GetDeviceData failed!!!");
    } else {
      const float sensitivity = float(pHost->MouseSensitivity()) / 50.0f;
      float lateral = 0.0f;
      float forward = 0.0f;
      for (uint32_t k = 0; k < count; ++k) {
        const MouseRecord& r = records[k];
        const float motion = float(int32_t(r.data));
        if (r.offset == MOUSE_OFS_X) lateral += motion * sensitivity;
        if (r.offset == MOUSE_OFS_Y) forward -= motion * sensitivity;
        if (cameraHold) {
          for (bool& f : fireFlags) f = false;
        } else if (r.offset >= MOUSE_OFS_BUTTON0 && r.offset <= MOUSE_OFS_BUTTON2) {
          const uint32_t button = r.offset - MOUSE_OFS_BUTTON0;
          fireFlags[button] = (r.data & kMouseButtonDown) != 0;
          // A click whose release came in the same read still fires once.
          if (fireFlags[button]) mouseTaps[button] = true;
        }
      }
      // The hero goes as far as the mouse went, however the motion is cut into frames; the bank and
      // pitch see the motion as the input it would be over a reference frame.
      const float perReference = frameTime > 0.0f ? kReferenceStep / frameTime : 1.0f;
      if (lateral != 0.0f) {
        mouseLateralMove += kMouseUnitsPerCount * lateral;
        lateralInput = int32_t(std::lround(std::clamp(lateral * perReference, -1e6f, 1e6f)));
        lateralFromMouse = true;
        lastLateralMotionTime = now;
      }
      if (forward != 0.0f) {
        mouseForwardMove += kMouseUnitsPerCount * forward;
        forwardInput = int32_t(std::lround(std::clamp(forward * perReference, -1e6f, 1e6f)));
        forwardFromMouse = true;
        lastForwardMotionTime = now;
      }
    }
  }

  static const GameInput kIdleInput;
  GameInput* input = pHost->Input();
  const GameInput& in = input != nullptr ? *input : kIdleInput;
  if (!ActionOn(in, ACTION_PAUSE)) {
    pauseKeyArmed = true;
    if (editMode || hero->Strength > 0.0f) SteerAndFire(hero, in);
  } else if (pauseKeyArmed) {
    fireFlags[0] = false;
    fireFlags[1] = false;
    pHost->SetMouseAcquired(false);
    EnterPause();
    pauseKeyArmed = false;
  }
  MoveView(in);
  for (bool& t : mouseTaps) t = false;
  if (input != nullptr) input->TakePresses();
}

bool CGame::ActionOn(const GameInput& input, int action) const {
  if (input.Active(action)) return true;
  for (int b = 0; b < kFireFlags; ++b)
    if ((fireFlags[b] || mouseTaps[b]) && input.MouseAction(b) == action) return true;
  return false;
}

void CGame::SteerAndFire(CVisualObject* hero, const GameInput& in) {
  if (!editMode && hero->isActive) {
    if (ActionOn(in, ACTION_PRIMARY)) HeroFire(WEAPON_FIRE_PRIMARY);
    if (ActionOn(in, ACTION_SECONDARY)) HeroFire(WEAPON_FIRE_ROCKET);
    if (ActionOn(in, ACTION_BOMB)) HeroFire(WEAPON_FIRE_BOMB);
  }
  // A key steers at full speed; a stick by how far it is pushed.
  lateralAmount = 1.0f;
  forwardAmount = 1.0f;
  if (ActionOn(in, ACTION_LEFT)) {
    hero->SetCommand(CMD_LEFT);
  } else if (ActionOn(in, ACTION_RIGHT)) {
    hero->SetCommand(CMD_RIGHT);
  } else if (in.Lateral() != 0.0f) {
    hero->SetCommand(in.Lateral() < 0.0f ? CMD_LEFT : CMD_RIGHT);
    lateralAmount = std::fabs(in.Lateral());
  }
  if (ActionOn(in, ACTION_FORWARD)) {
    hero->SetCommand(CMD_FORWARD);
  } else if (ActionOn(in, ACTION_BACKWARD)) {
    hero->SetCommand(CMD_BACKWARD);
  } else if (in.Forward() != 0.0f) {
    hero->SetCommand(in.Forward() > 0.0f ? CMD_FORWARD : CMD_BACKWARD);
    forwardAmount = std::fabs(in.Forward());
  }
}

void CGame::MoveView(const GameInput& in) {
  const float dt = frameTime;
  if (ActionOn(in, ACTION_ZOOM_IN)) viewZoom *= std::exp(-kViewZoomRate * dt);
  if (ActionOn(in, ACTION_ZOOM_OUT)) viewZoom *= std::exp(kViewZoomRate * dt);
  viewZoom = std::clamp(viewZoom, kViewZoomNear, kViewZoomFar);
  // Camera left swings the eye to the hero's left (smaller x), looking to the right across the scene.
  if (ActionOn(in, ACTION_CAMERA_LEFT)) viewTurn -= kViewTurnRate * dt;
  if (ActionOn(in, ACTION_CAMERA_RIGHT)) viewTurn += kViewTurnRate * dt;
  viewTurn = std::clamp(viewTurn, -kViewTurnLimit, kViewTurnLimit);
}

// Uses slot 0 without a check, so the caller must know that the list is not empty, as
// HandleGameInput does.
void CGame::HeroFire(int which) {
  CVisualObject* hero = activeObjects[0];
  if (which == WEAPON_FIRE_PRIMARY)
    FirePrimary(hero, this, 0);
  else if (which == WEAPON_FIRE_ROCKET)
    FireRocket(hero, this, 0);
  else
    DropBomb(hero, this, 0);
}

void CGame::EnterPause() {
  SetPause(true);
}

int CGame::MoveHero(CVisualObject* hero, float dt) {
  const int lateralLimit = int(steeringLateral * 0.03f);
  const int forwardLimit = int(steeringForward * 0.03f);
  lateralInput = std::clamp(lateralInput, -lateralLimit, lateralLimit);
  forwardInput = std::clamp(forwardInput, -forwardLimit, forwardLimit);

  const float b = (hero->Strength > 0.0f && !editMode && !scrollHeld) ? kScrollSpeed * dt : 0.0f;
  const float yaw = hero->Rotation.y;
  float dx = 0.0f;
  float dz = 0.0f;
  // What of the mouse's distance this step covers; the rest, beyond the speed limit, goes on in the
  // next steps, so a flick covers the same ground at any frame rate.
  float mouseLateralUsed = mouseLateralMove, mouseForwardUsed = mouseForwardMove;
  const uint32_t* cmd = hero->Commands;
  if (lateralInput == 0 && forwardInput == 0 && !lateralFromMouse && !forwardFromMouse) {
    const float m = hero->MovementSpeed * dt;
    const float s = cmd[CMD_LEFT] ? -m : (cmd[CMD_RIGHT] ? m : 0.0f);
    const float f = cmd[CMD_FORWARD] ? m : (cmd[CMD_BACKWARD] ? -m : 0.0f);
    dx = s - std::cos(yaw) * f;
    dz = b + std::sin(yaw) * f;
  } else {
    // Keys, a pad and the game's own steering give an input per reference frame, the mouse a
    // distance; either is held to the speed the input limit gives.
    const float frames = dt / kReferenceStep;
    const auto steer = [&](int32_t input, int limit, bool fromMouse, float mouseMove) {
      const float most = kInputScale * float(limit) * float(limit) * frames;
      if (fromMouse) return std::clamp(mouseMove, -most, most);
      const float v = float(input);
      return std::copysign(kInputScale * v * v, v) * frames;
    };
    dx = steer(lateralInput, lateralLimit, lateralFromMouse, mouseLateralMove);
    dz = b + steer(forwardInput, forwardLimit, forwardFromMouse, mouseForwardMove);
    if (lateralFromMouse) mouseLateralUsed = dx;
    if (forwardFromMouse) mouseForwardUsed = dz - b;
  }
  // A frame without elapsed time (the first after a start or a pause) leaves the mouse's distance
  // for the next one.
  if (dt > 0.0f) {
    mouseLateralMove -= mouseLateralUsed;
    mouseForwardMove -= mouseForwardUsed;
  }

  float x = hero->Position.x + dx;
  float z = std::max(hero->Position.z + dz, g_NearZ + 100.0f);
  auto height = [&](float px, float pz) {
    if (hero->Orientation != ORIENT_SURFACE) return hero->Position.y;
    const float g = pLandscape->GetGroundHeight(px, pz);
    return hero->isFlying ? std::max(g, kFlyingGroundFloor) + kFlyingClearance : g;
  };
  float y = height(x, z);

  if (!editMode) {
    // The whole craft stays on the screen: an edge its sphere crosses moves it back until that side
    // just touches the edge. The top and bottom move it along z (farther is higher on the screen),
    // then the sides along x (+x is screen right).
    const float r = CraftReach(hero);
    const Viewport vp = CurrentViewport();
    // The camera scrolls on after this step: the craft is placed as that view will see it.
    const float cameraStep = (cameraHold || scrollHeld) ? 0.0f : kScrollSpeed * dt;
    const float edges[2][2] = {{float(vp.x), float(vp.x + vp.width)}, {float(vp.y), float(vp.y + vp.height)}};
    for (const int axis : {1, 0}) {
      float* moved = axis == 0 ? &x : &z;
      const auto span = [&](float c, float* lo, float* hi) {
        const float px = axis == 0 ? c : x, pz = axis == 0 ? z : c;
        return ScreenSpan(Vec3(px, height(px, pz), pz - cameraStep), r, axis, lo, hi);
      };
      float lo = 0.0f, hi = 0.0f;
      if (!span(*moved, &lo, &hi)) continue;
      const float low = edges[axis][0], high = edges[axis][1];
      // Which way is in: along x the low side is left, along z the low side is the top.
      int side = 0;
      if (lo < low)
        side = axis == 0 ? +1 : -1;
      else if (hi > high)
        side = axis == 0 ? -1 : +1;
      if (side == 0) continue;
      const bool lowSide = lo < low;
      const auto inside = [&](float c) {
        float a = 0.0f, b = 0.0f;
        if (!span(c, &a, &b)) return false;
        return lowSide ? a >= low : b <= high;
      };
      // Bracket the edge by doubling steps inwards, then halve to it, ending on the inner side.
      const float from = *moved;
      float out = from, in = from;
      for (float step = std::max(r, 1.0f); step < 4.0f * g_WorldWidth; step *= 2.0f) {
        in = from + float(side) * step;
        if (inside(in)) break;
        out = in;
      }
      if (!inside(in)) continue;
      for (int k = 0; k < kEdgeSearchSteps; ++k) {
        const float mid = 0.5f * (out + in);
        (inside(mid) ? in : out) = mid;
      }
      *moved = in;
    }
    y = height(x, z);
  }
  hero->Position = Vec3(x, y, z);

  return 1;
}

bool CGame::ScreenSpan(const Vec3& centre, float radius, int axis, float* low, float* high) const {
  // In view space the sphere's screen sides are the planes through the eye that touch it, x = u z
  // (or y = u z): (c - u cz)^2 = r^2 (1 + u^2).
  Vec3 v;
  Vec3TransformCoord(&v, &centre, &view);
  const float c = axis == 0 ? v.x : v.y;
  const float den = v.z * v.z - radius * radius;
  if (!(v.z > radius) || !(den > 0.0f)) return false;  // the eye is inside it or behind it
  const float root = radius * std::sqrt(c * c + den);
  const float u0 = (c * v.z - root) / den;
  const float u1 = (c * v.z + root) / den;
  const Viewport vp = CurrentViewport();
  if (axis == 0) {
    const auto pixel = [&](float u) {
      return float(vp.x) + (1.0f + projection.m[0][0] * u + projection.m[2][0]) * 0.5f * float(vp.width);
    };
    *low = pixel(u0);
    *high = pixel(u1);
  } else {
    // Screen y runs down.
    const auto pixel = [&](float u) {
      return float(vp.y) + (1.0f - projection.m[1][1] * u - projection.m[2][1]) * 0.5f * float(vp.height);
    };
    *low = pixel(u1);
    *high = pixel(u0);
  }
  return true;
}

void CGame::UpdateHeroTilt() {
  if (activeCount == 0 || editMode) return;
  CVisualObject* hero = activeObjects[0];
  const uint32_t* cmd = hero->Commands;
  if (cmd[CMD_FORWARD] || cmd[CMD_BACKWARD]) {
    forwardInput = cmd[CMD_FORWARD] ? SteeringInput(forwardAmount) : -SteeringInput(forwardAmount);
    forwardFromMouse = false;
  }
  if (cmd[CMD_LEFT] || cmd[CMD_RIGHT]) {
    lateralInput = cmd[CMD_LEFT] ? -SteeringInput(lateralAmount) : SteeringInput(lateralAmount);
    lateralFromMouse = false;
  }

  const float dt = frameTime;
  const float accel[2] = {kTiltGain * float(lateralInput) / (steeringLateral * 0.03f),
                          kTiltGain * float(forwardInput) / (steeringForward * 0.03f)};
  float* angle[2] = {&hero->HeroTilt.x, &hero->HeroTilt.z};
  float* rate[2] = {&hero->HeroTiltRate.x, &hero->HeroTiltRate.z};
  for (int k = 0; k < 2; ++k) {
    const float a = accel[k];
    if (std::fabs(a) < kNoInput) {
      if (std::fabs(*angle[k]) <= dt)
        *angle[k] = 0.0f;
      else
        *angle[k] -= std::copysign(dt, *angle[k]);
      *rate[k] = 0.0f;
    }
    // Exact for a steady input over any steps, and the same as a step of dt^2 a at the reference frame.
    *angle[k] += dt * *rate[k] + 0.5f * dt * (dt + kReferenceStep) * a;
    if (*angle[k] > kTiltLimit || *angle[k] < -kTiltLimit) {
      *angle[k] = std::clamp(*angle[k], -kTiltLimit, kTiltLimit);
      *rate[k] = 0.0f;
    }
    *rate[k] += dt * a;
  }
}

// DeathTimer holds the stage for a hero without strength: 0 means the death has not been handled,
// a value below kDeathSeconds means waiting, and after that the mission fails or the hero returns.
void CGame::UpdateHeroLife() {
  if (activeCount == 0 || editMode) return;
  CVisualObject* hero = activeObjects[0];
  if (hero->Strength > 0.0f) return;
  const float dt = frameTime;

  if (hero->DeathTimer == 0.0f) {
    hero->DeathTimer += std::max(dt, kFirstDeathTick);
    for (bool& f : fireFlags) f = false;
    hero->isActive = 0;
    // The life is taken at death, not at respawn: from 3 lives, 2 remain and the hero returns;
    // from 1, none remain and the mission fails after the wait.
    if (record.lives > 0) --record.lives;
    hero->Armour = 0.0f;
    hero->SetMeshFilename(kDeadHeroMesh);
    // Old effects are detached before the death effects start; in the other order the new ones
    // would be detached with them.
    DetachObjectEffects(hero);
    StartObjectEffects(hero->LifeEffect, hero,
                       Vec3(hero->LifeEffect_RX, hero->LifeEffect_RY, hero->LifeEffect_RZ),
                       hero->LifeEffectOffset, true);
    hero->LifeEffectsStarted = 1;
    StartObjectEffects(hero->DestroyEffect, hero, Vec3(), Vec3(), true);
    if (hero->pChild != nullptr) {
      SetChainActive(hero->pChild, 0);
      (void)removeObject_helper(hero->pChild);
      SortActiveObjects();
    }
    return;
  }
  if (hero->DeathTimer < kDeathSeconds) {
    hero->DeathTimer += dt;
    return;
  }
  if (record.lives == 0) {
    hero->isActive = 1;
    hero->DeathTimer = 0.0f;
    pHost->SetMouseAcquired(false);
    resultsFade = 0.0f;
    gameMode = GM_FAILED;
    return;
  }
  // The class mesh replaces the wreck. Armour went to 0 at death, so this also brings back the
  // look without armour.
  const CVisualObject* cls = gp_VOClasses ? gp_VOClasses->ClassOf(hero->ClassID) : nullptr;
  if (cls != nullptr) {
    hero->Strength = cls->Strength;
    hero->SetMeshFilename(cls->MeshFilename);
  }
  // The hero returns where he died, and both ends of his path are set there so that no earlier
  // path is left to follow.
  hero->StartPoint = hero->Position;
  hero->EndPoint = hero->Position;
  hero->DeathTimer = 0.0f;
  hero->isActive = 1;
}

// Changes the character before a two-character extension such as ".x": "hero_01.x" with +1 becomes
// "hero_02.x". It does not carry past 9, and a name under three characters stays as it is.
void CGame::ShiftArmourLook(CVisualObject* hero, int delta) {
  const size_t n = std::strlen(hero->MeshFilename);
  if (n < 3) return;
  hero->MeshFilename[n - 3] = char(hero->MeshFilename[n - 3] + delta);
}

// The level rises only if the gun is already the primary weapon: with a ceiling of 3, level 2
// becomes 3 and 3 stays. Changing over from another weapon starts at level 1, but the gun's old
// ammunition is kept and added to.
void CGame::UpgradeGun() {
  CVisualObject* hero = activeCount > 0 ? activeObjects[0] : nullptr;
  if (hero == nullptr || !hero->pVOGun) return;
  CVisualObject* gun = hero->pVOGun.get();
  int level = 1;
  if (hero->PrimaryWeapon == WEAPON_GUN)
    level = std::min(gun->WeaponLevel + 1, std::max(maxGunLevel, 1));
  else
    hero->PrimaryWeapon = WEAPON_GUN;
  const int16_t ammo = gun->Ammo;
  (void)ApplyWeaponLevel(gun, kGunClass, level);
  // Level and ammunition are set here as well, so the bonus counts even when the class of that
  // level was not found.
  gun->WeaponLevel = int16_t(level);
  gun->Ammo = AddAmmo(ammo, kGunAmmoBonus);
}

void CGame::UpgradePlasma() {
  CVisualObject* hero = activeCount > 0 ? activeObjects[0] : nullptr;
  if (hero == nullptr || !hero->pVOPlasma) return;
  CVisualObject* plasma = hero->pVOPlasma.get();
  int level = 1;
  // Follows the rule of the gun, so a hero who switches between gun and plasma bonuses goes back
  // to level 1 at each change.
  if (hero->PrimaryWeapon == WEAPON_PLASMA)
    level = std::min(plasma->WeaponLevel + 1, std::max(maxPlasmaLevel, 1));
  else
    hero->PrimaryWeapon = WEAPON_PLASMA;
  const int16_t ammo = plasma->Ammo;
  (void)ApplyWeaponLevel(plasma, kPlasmaClass, level);
  plasma->WeaponLevel = int16_t(level);
  plasma->Ammo = AddAmmo(ammo, kGunAmmoBonus);
}

void CGame::UpgradeRocket() {
  CVisualObject* hero = activeCount > 0 ? activeObjects[0] : nullptr;
  if (hero == nullptr || !hero->pVORocket) return;
  CVisualObject* rocket = hero->pVORocket.get();
  // Rockets are never the primary weapon, so remaining ammunition decides: level 1 with 2 rockets
  // becomes level 2 with 10, if the ceiling allows it, while an empty launcher of level 3 restarts
  // at level 1 with 8.
  const int level = rocket->Ammo <= 0 ? 1 : std::min(rocket->WeaponLevel + 1, std::max(maxRocketLevel, 1));
  const int16_t ammo = rocket->Ammo;
  (void)ApplyWeaponLevel(rocket, kRocketClass, level);
  rocket->WeaponLevel = int16_t(level);
  rocket->Ammo = AddAmmo(ammo, kRocketAmmoBonus);
}

void CGame::AddBombs() {
  CVisualObject* hero = activeCount > 0 ? activeObjects[0] : nullptr;
  if (hero == nullptr || !hero->pVOBomb) return;
  // Bombs have no levels; a bonus adds three, up to the ammunition limit.
  hero->pVOBomb->Ammo = AddAmmo(hero->pVOBomb->Ammo, kBombBonus);
}

void CGame::ApplyArmour() {
  CVisualObject* hero = activeCount > 0 ? activeObjects[0] : nullptr;
  if (hero == nullptr) return;
  // The look changes once: a second armour bonus refills the armour of an armoured hero.
  if (hero->Armour <= 0.0f) ShiftArmourLook(hero, +1);
  // Armour is set to the full amount, not added to, so bonuses do not pile up.
  hero->Armour = kMaxArmour;
}

// The full mark for the health bar in DrawHud; 0 when there is no hero.
float CGame::HeroClassStrength() const {
  return activeCount > 0 ? ClassStrength(activeObjects[0]) : 0.0f;
}
