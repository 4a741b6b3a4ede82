// Firing through weapon records. Every shooter, the hero and enemies alike, owns
// weapon records (pVOGun, pVORocket, pVOPlasma, pVOBomb): visual objects holding
// a copy of a weapon class, which give the firing rate, the bullet creation
// procedure, the bullets per shot and the muzzle. These gates decide whether a
// shot happens now; the creation procedures (ObjectProcs.h) then add the bullets
// to the active list.
//
// Caller rules: shooter must be the active-list entry at index of world (the hero
// is index 0); the game time is world->Now(). Failures are logged and the game goes
// on. Main thread only.
#pragma once

class ObjectWorld;
class CVisualObject;

// Weapon types handed to the bullet creation procedures.
constexpr int WEAPON_GUN = 0;
constexpr int WEAPON_ROCKET = 1;
constexpr int WEAPON_PLASMA = 2;
constexpr int WEAPON_BOMB = 3;

constexpr float kHeavyWeaponInterval = 0.5f;  // seconds between rockets, and between bombs

// The weapon record of type (0 gun, 1 rocket, 2 plasma, 3 bomb) of shooter, or nullptr.
[[nodiscard]] CVisualObject* WeaponRecord(CVisualObject* shooter, int weaponType);

// Fires the machine gun, or the plasma when PrimaryWeapon is 2, at its firing rate.
void FirePrimary(CVisualObject* shooter, ObjectWorld* world, int index);
// Fires one rocket: at most two a second, while the rocket record has ammunition.
void FireRocket(CVisualObject* shooter, ObjectWorld* world, int index);
// Drops one bomb: at most two a second, while the bomb record has ammunition.
void DropBomb(CVisualObject* shooter, ObjectWorld* world, int index);
