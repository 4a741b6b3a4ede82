// Bullet creation and bullet movement procedures. A shot of a weapon record
// adds BulletsCount new active objects of the weapon's class in front of the
// shooter, spread across the muzzle (forward) or fanned over 30 degrees (fan),
// starts the muzzle flash on the shooter and the trail on every bullet.
#include <cmath>

#include "foundation/Log.h"
#include "objects/CVOClasses.h"
#include "objects/CVisualObject.h"
#include "objects/Movement.h"
#include "objects/ObjectProcs.h"
#include "objects/ObjectWorld.h"
#include "objects/Weapons.h"

namespace {

constexpr float kFanAngle = kPi / 6.0f;       // 30 degrees across a fan
constexpr float kBombPitch = kPi / 4.0f;      // a bomb leaves 45 degrees nose down
constexpr float kRadiusWithoutModel = 10.0f;  // muzzle distance of a bullet without a model
constexpr float kMuzzleSpread = 4.0f;         // forward volleys spread over four muzzle widths

enum class Volley { Forward, Fan };

void CreateBullets(ObjectWorld* world, int index, int type, Volley volley) {
  const bool fan = volley == Volley::Fan;
  if (!world || index < 0 || index >= world->ActiveCount()) return;
  CVisualObject* S = world->ActiveObject(index);
  CVisualObject* W = (S && type >= WEAPON_GUN && type <= WEAPON_BOMB) ? WeaponRecord(S, type) : nullptr;
  if (type < WEAPON_GUN || type > WEAPON_BOMB) {
    LogMessage(fan ? "error: BulletCreate_Fan: invalid weaponType"
                   : "error: BulletCreate_Forward: invalid weaponType");
    return;
  }
  if (!W) return;
  const int n = W->BulletsCount;
  if (n == 0) return;

  W->Position = S->Position;
  const float mx = W->FireEffect_X, my = W->FireEffect_Y, mz = W->FireEffect_Z;
  const float psi = S->IsChild() ? S->WorldYaw : S->Rotation.y;
  const float s = std::sin(psi), c = std::cos(psi);
  const bool heroShot = index == 0;
  const CVisualObject* hero = world->ActiveObject(0);
  const char* className = gp_VOClasses ? gp_VOClasses->NameOf(W->ClassID) : nullptr;

  for (int i = 0; i < n; ++i) {
    CVisualObject* b = className ? world->AppendActiveObject(0, className) : nullptr;
    if (!b) break;
    b->isEnemy = heroShot ? 0 : 1;
    // The class record carries a stand-in model: a bullet takes its own from the
    // shooter's collection, or else the one the weapon record was given.
    if (!AttachOwnModel(b, S->pMeshCollection) && W->pMesh) b->pMesh = W->pMesh;
    b->Position = S->IsChild() ? S->WorldPosition : S->Position;
    if (b->Orientation == ORIENT_CAMERA) b->RotationY = -world->CameraAngle();
    b->Position.y += my;

    const float t = n == 1 ? 0.0f : float(i) / float(n - 1) - 0.5f;
    if (!S->pMesh) {
      LogMessagef(0, fan ? "BulletCreate_Fan error: %d" : "BulletCreate_Forward error: %d", S->ClassID);
      break;
    }
    float a;
    if (n == 1)
      a = (heroShot && !fan) ? 0.0f : mx;
    else
      a = kMuzzleSpread * t * mx;
    const float f = (b->pMesh ? WorldRadius(b) : kRadiusWithoutModel) + mz;
    b->Position.x += s * a - c * f;
    b->Position.z += s * f + c * a;
    b->Rotation.y = fan ? psi + t * kFanAngle : psi;

    if (!heroShot && hero) {
      const float dx = hero->Position.x - b->Position.x;
      const float dz = hero->Position.z - b->Position.z;
      b->Rotation.x = std::atan2(hero->Position.y - b->Position.y, std::sqrt(dx * dx + dz * dz));
    }
    if (type == WEAPON_BOMB && !fan) b->Rotation.x -= kBombPitch;

    // Muzzle flash on the shooter, at the muzzle turned with the heading.
    W->FireEffect_X = s * a - c * mz;
    W->FireEffect_Y = my;
    W->FireEffect_Z = s * mz + c * a;
    const Vec3 fireRotation(W->FireEffect_RX, W->FireEffect_RY, W->FireEffect_RZ);
    const Vec3 muzzle(W->FireEffect_X, W->FireEffect_Y, W->FireEffect_Z);
    for (const EffectSlot& slot : W->FireEffect) {
      if (!slot) break;
      StartObjectEffect(slot.Get(), S, fireRotation, muzzle);
    }
    W->FireEffect_X = mx;
    W->FireEffect_Y = my;
    W->FireEffect_Z = mz;

    // The trail starts back at the muzzle.
    b->LifeEffectOffset = Vec3(c * f, 0.0f, -s * f);
    const Vec3 trailRotation(b->LifeEffect_RX, b->LifeEffect_RY, b->LifeEffect_RZ);
    for (const EffectSlot& slot : W->LifeEffect) {
      if (!slot) break;
      StartObjectEffect(slot.Get(), b, trailRotation, b->LifeEffectOffset);
    }
  }
  W->Ammo = int16_t(W->Ammo - 1);
}

}  // namespace

void BulletCreate_Forward(ObjectWorld* world, int index, int weaponType) {
  CreateBullets(world, index, weaponType, Volley::Forward);
}

void BulletCreate_Fan(ObjectWorld* world, int index, int weaponType) {
  CreateBullets(world, index, weaponType, Volley::Fan);
}

void BulletMove_Straight(ObjectWorld* world, int index) {
  if (!world || index < 0 || index >= world->ActiveCount()) return;
  if (CVisualObject* b = world->ActiveObject(index)) b->SetCommand(CMD_FORWARD);
}
