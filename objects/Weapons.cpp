#include "objects/Weapons.h"

#include "foundation/Log.h"
#include "objects/CVisualObject.h"
#include "objects/ObjectWorld.h"

namespace {

void Warn(const char* what, const CVisualObject* shooter) {
  LogMessagef(0, "%s%s", what, shooter->MeshFilename);
}

}  // namespace

// The result is borrowed: the shooter's smart pointer still owns the record. shooter must not be
// null.
CVisualObject* WeaponRecord(CVisualObject* shooter, int weaponType) {
  switch (weaponType) {
    case WEAPON_GUN:
      return shooter->pVOGun.get();
    case WEAPON_ROCKET:
      return shooter->pVORocket.get();
    case WEAPON_PLASMA:
      return shooter->pVOPlasma.get();
    case WEAPON_BOMB:
      return shooter->pVOBomb.get();
    default:
      return nullptr;
  }
}

void FirePrimary(CVisualObject* shooter, ObjectWorld* world, int index) {
  if (!shooter || !world) return;
  CVisualObject* w = nullptr;
  if (shooter->PrimaryWeapon == WEAPON_PLASMA) {
    if (!shooter->pVOPlasma) {
      Warn("Warning: pVOPlasma undefined - ", shooter);
      return;
    }
    if (shooter->pVOPlasma->Ammo == 0)
      shooter->PrimaryWeapon = WEAPON_GUN;  // an empty plasma falls back to the gun in the same call
    else
      w = shooter->pVOPlasma.get();
  }
  if (shooter->PrimaryWeapon == WEAPON_GUN) {
    if (!shooter->pVOGun) {
      Warn("Warning: pVOGun undefined - ", shooter);
      return;
    }
    if (shooter->pVOGun->Ammo == 0) return;
    w = shooter->pVOGun.get();
  }
  if (!w || w->FiringRate == 0.0f) return;

  const double now = world->Now();
  const CVisualObject* hero = world->ActiveObject(0);
  if (hero && hero->Strength <= 0.0f) {
    w->LastFireTime = now;  // nobody fires while the hero is down
    return;
  }
  if (now - w->LastFireTime < 1.0f / w->FiringRate) return;
  w->LastFireTime = now;
  if (!w->BulletsCreateFunc) {
    Warn("Warning: BulletsCreateFunc undefined - ", shooter);
    return;
  }
  // The shot count feeds the hero's mission statistics, so only the hero's shots count.
  if (index == 0) world->CountShotsFired(w->BulletsCount);
  w->BulletsCreateFunc(world, index, shooter->PrimaryWeapon);
}

void FireRocket(CVisualObject* shooter, ObjectWorld* world, int index) {
  if (!shooter || !world) return;
  CVisualObject* w = shooter->pVORocket.get();
  if (!w) {
    Warn("Warning: pVORocket undefined - ", shooter);
    return;
  }
  if (w->Ammo == 0 || world->Now() - w->LastFireTime < kHeavyWeaponInterval) return;
  w->LastFireTime = world->Now();
  if (!w->BulletsCreateFunc) {
    Warn("Warning: BulletsCreateFunc undefined - ", shooter);
    return;
  }
  if (index == 0) world->CountShotsFired(w->BulletsCount);  // rockets are shots the hits count against
  w->BulletsCreateFunc(world, index, WEAPON_ROCKET);
}

void DropBomb(CVisualObject* shooter, ObjectWorld* world, int index) {
  if (!shooter || !world) return;
  CVisualObject* w = shooter->pVOBomb.get();
  if (!w) {
    LogMessage("error: pVOBomb undefined");
    return;
  }
  if (!w->BulletsCreateFunc) {
    LogMessage("error: pVOBomb->BulletsCreateFunc undefined");
    return;
  }
  if (w->Ammo == 0 || world->Now() - w->LastFireTime < kHeavyWeaponInterval) return;
  w->LastFireTime = world->Now();
  if (index == 0) world->CountShotsFired(w->BulletsCount);  // and so are bombs
  w->BulletsCreateFunc(world, index, WEAPON_BOMB);
}
