// The firing gates: firing rates, the plasma falling back to the gun, ammunition
// spent per shot, the hero being down, rockets and bombs at two a second, the
// shots counter, and the log lines for what is missing.
#include <gtest/gtest.h>

#include <string>

#include "objects/ObjectProcs.h"
#include "objects/Weapons.h"
#include "tests/objects/MovementWorld.h"

using movement_world::World;

namespace {

// Adds the hero to an empty world, so it has index 0 and the first enemy a test adds has index 1.
class Firing : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    hero = AddHero();
    hero->Rotation.y = kHalfPi;
  }
  // Goes through the normal firing gates, so a call may well produce no bullet.
  void FireHero() { FirePrimary(hero, game.get(), 0); }
  CVisualObject* hero = nullptr;
};

TEST_F(Firing, RateFourFiresAQuarterSecondApart) {
  CVisualObject* gun = hero->pVOGun.get();
  ASSERT_NE(gun, nullptr);
  ASSERT_FLOAT_EQ(gun->FiringRate, 4.0f);
  game->now = 100.0f;
  FireHero();
  EXPECT_EQ(Bullets(), 1);
  EXPECT_FLOAT_EQ(gun->LastFireTime, 100.0f);
  // 0.2 s is less than the interval of 1 / 4 = 0.25 s.
  game->now = 100.2f;
  FireHero();
  EXPECT_EQ(Bullets(), 1);
  EXPECT_FLOAT_EQ(gun->LastFireTime, 100.0f);  // a refused shot does not restart the wait
  // Exactly one interval after the first shot, which is enough. Had the refused call at 100.2
  // restarted the wait, this shot would be refused too.
  game->now = 100.25f;
  FireHero();
  EXPECT_EQ(Bullets(), 2);
  EXPECT_EQ(gun->Ammo, 997);
  EXPECT_EQ(game->record.shotsFired, 2);
}

TEST_F(Firing, EmptyPlasmaFallsBackToTheGunInTheSameCall) {
  hero->PrimaryWeapon = WEAPON_PLASMA;
  hero->pVOPlasma->Ammo = 0;
  FireHero();
  // The switch stays on the hero after the call, so later shots start with the gun.
  EXPECT_EQ(hero->PrimaryWeapon, WEAPON_GUN);
  ASSERT_EQ(Bullets(), 1);
  EXPECT_EQ(Last()->ClassID, gp_VOClasses->FindClass("hero_gun"));
  EXPECT_EQ(hero->pVOGun->Ammo, 998);
}

TEST_F(Firing, PlasmaShotCostsOneWhateverItsBulletCount) {
  hero->PrimaryWeapon = WEAPON_PLASMA;
  hero->pVOPlasma->Ammo = 5;
  FireHero();
  EXPECT_EQ(Bullets(), 3);
  EXPECT_EQ(hero->pVOPlasma->Ammo, 4);
  EXPECT_EQ(hero->pVOGun->Ammo, 999);
  // The counter goes up by bullets, not by trigger pulls: one plasma shot adds three.
  EXPECT_EQ(game->record.shotsFired, 3);
  EXPECT_EQ(Last()->ClassID, gp_VOClasses->FindClass("hero_plasma"));
}

TEST_F(Firing, AGunFiresItsAmmunitionAndNoMore) {
  CVisualObject* gun = hero->pVOGun.get();
  ASSERT_EQ(gun->Ammo, 999);
  int shots = 0;
  // Two calls more than there are rounds, to show that the gun stays silent at zero and the count
  // does not go negative.
  for (int k = 0; k < 1001; ++k) {
    // A quarter second is exact in binary, so the clock gathers no rounding error that could make
    // a shot come too early.
    game->now += 0.25f;
    FireHero();
    // Adds the bullets of this call alone, since the list is cleared right after. Clearing also
    // keeps the active list short over a thousand shots.
    shots += Bullets();
    ClearBullets();
  }
  EXPECT_EQ(shots, 999);
  EXPECT_EQ(gun->Ammo, 0);
}

TEST_F(Firing, NobodyFiresWhileTheHeroIsDown) {
  CVisualObject* enemy = Add("Gunner", Vec3(500, kOffMapHeight, 600));
  hero->Strength = 0;
  // Calls come half a second apart, inside the enemy's one-second interval.
  for (int k = 0; k < 10; ++k) {
    game->now += 0.5f;
    FireHero();
    FirePrimary(enemy, game.get(), 1);
  }
  EXPECT_EQ(Bullets(), 0);
  // A call while the hero is down restarts the wait, unlike one that merely comes too early. For
  // the enemy this holds even inside its interval, so the check for the hero comes before the one
  // for the rate.
  EXPECT_FLOAT_EQ(hero->pVOGun->LastFireTime, game->now);
  EXPECT_FLOAT_EQ(enemy->pVOGun->LastFireTime, game->now);
  // Up again: each weapon fires one firing interval after the last refused call.
  hero->Strength = 10;
  game->now += 0.25f;
  FireHero();
  EXPECT_EQ(Bullets(), 1);
  FirePrimary(enemy, game.get(), 1);
  EXPECT_EQ(Bullets(), 1);  // its interval is a second
  // The last refused call while down was at 105, so the enemy is due at 106. Its early call at
  // 105.25 did not move that.
  game->now += 0.75f;
  FirePrimary(enemy, game.get(), 1);
  EXPECT_EQ(Bullets(), 2);
}

TEST_F(Firing, EnemyShotsDoNotCountAsTheHerosShots) {
  CVisualObject* enemy = Add("Gunner", Vec3(500, kOffMapHeight, 600));
  FirePrimary(enemy, game.get(), 1);
  EXPECT_EQ(Bullets(), 1);
  EXPECT_EQ(Last()->isEnemy, 1);
  EXPECT_EQ(game->record.shotsFired, 0);
}

// The steps of two seconds would satisfy any usual rate, so it is the zero itself that blocks the
// shot. No ammunition is spent.
TEST_F(Firing, ZeroFiringRateNeverFires) {
  CVisualObject* enemy = Add("Gunner", Vec3(500, kOffMapHeight, 600));
  enemy->pVOGun->FiringRate = 0;
  for (int k = 0; k < 5; ++k) {
    game->now += 2.0f;
    FirePrimary(enemy, game.get(), 1);
  }
  EXPECT_EQ(Bullets(), 0);
  EXPECT_EQ(enemy->pVOGun->Ammo, 999);
}

TEST_F(Firing, RocketsAndBombsFireTwiceASecondAndCountAsShots) {
  hero->pVORocket->Ammo = 8;
  hero->pVOBomb->Ammo = 3;
  ASSERT_FLOAT_EQ(hero->pVORocket->FiringRate, 0.0f);  // ignored by rockets
  FireRocket(hero, game.get(), 0);
  DropBomb(hero, game.get(), 0);
  EXPECT_EQ(Bullets(), 2);
  game->now += 0.4f;
  FireRocket(hero, game.get(), 0);
  DropBomb(hero, game.get(), 0);
  EXPECT_EQ(Bullets(), 2);
  game->now += 0.1f;
  FireRocket(hero, game.get(), 0);
  DropBomb(hero, game.get(), 0);
  EXPECT_EQ(Bullets(), 4);
  EXPECT_EQ(hero->pVORocket->Ammo, 6);
  EXPECT_EQ(hero->pVOBomb->Ammo, 1);
  EXPECT_EQ(game->record.shotsFired, 4);  // the hits they make count against them
  hero->pVOBomb->Ammo = 0;
  game->now += 1.0f;
  DropBomb(hero, game.get(), 0);
  EXPECT_EQ(Bullets(), 4);
}

TEST_F(Firing, MissingPartsAreLoggedAndNothingFires) {
  // One row per missing part: prepare breaks a fresh hero, fire pulls the matching trigger, and
  // line must then be in the log. The lambdas capture nothing, which lets them convert to plain
  // function pointers.
  struct Case {
    const char* name;
    void (*prepare)(CVisualObject* hero);
    void (*fire)(CVisualObject* hero, CGame* game);
    const char* line;
  };
  const Case cases[] = {
      {"no gun", [](CVisualObject* h) { h->pVOGun.reset(); },
       [](CVisualObject* h, CGame* g) { FirePrimary(h, g, 0); }, "Warning: pVOGun undefined - sphere.x"},
      {"no plasma",
       [](CVisualObject* h) {
         h->pVOPlasma.reset();
         // Plasma has to be selected, otherwise the shot would go to the intact gun.
         h->PrimaryWeapon = WEAPON_PLASMA;
       },
       [](CVisualObject* h, CGame* g) { FirePrimary(h, g, 0); }, "Warning: pVOPlasma undefined - sphere.x"},
      {"gun without a creation procedure", [](CVisualObject* h) { h->pVOGun->BulletsCreateFunc = nullptr; },
       [](CVisualObject* h, CGame* g) { FirePrimary(h, g, 0); },
       "Warning: BulletsCreateFunc undefined - sphere.x"},
      {"no rocket", [](CVisualObject* h) { h->pVORocket.reset(); },
       [](CVisualObject* h, CGame* g) { FireRocket(h, g, 0); }, "Warning: pVORocket undefined - sphere.x"},
      {"rocket without a creation procedure",
       [](CVisualObject* h) {
         // With no rockets left the call could end before it reaches the missing procedure.
         h->pVORocket->Ammo = 1;
         h->pVORocket->BulletsCreateFunc = nullptr;
       },
       [](CVisualObject* h, CGame* g) { FireRocket(h, g, 0); },
       "Warning: BulletsCreateFunc undefined - sphere.x"},
      {"no bomb", [](CVisualObject* h) { h->pVOBomb.reset(); },
       [](CVisualObject* h, CGame* g) { DropBomb(h, g, 0); }, "error: pVOBomb undefined"},
      {"bomb without a creation procedure", [](CVisualObject* h) { h->pVOBomb->BulletsCreateFunc = nullptr; },
       [](CVisualObject* h, CGame* g) { DropBomb(h, g, 0); },
       "error: pVOBomb-&gt;BulletsCreateFunc undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its hero, so the next one needs a new one.
    CVisualObject* h = Add("Hero", Vec3(500, kHeroHeight, 100), HERO_TYPE);
    game->activeObjects[0] = h;  // the shooter at index 0
    c.prepare(h);
    c.fire(h, game.get());
    EXPECT_EQ(Bullets(), 0);
    EXPECT_TRUE(Logged(c.line));
  }
  // Puts the fixture's hero back in its slot, so that the list holds each object once again when
  // the game is torn down.
  game->activeObjects[0] = hero;
}

TEST_F(Firing, CreationProceduresRefuseUnknownWeaponTypes) {
  // Calls the procedures directly, past the checks in FirePrimary, with one value above the valid
  // weapon types and one below.
  BulletCreate_Forward(game.get(), 0, 4);
  BulletCreate_Fan(game.get(), 0, -1);
  EXPECT_EQ(Bullets(), 0);
  EXPECT_TRUE(Logged("error: BulletCreate_Forward: invalid weaponType"));
  EXPECT_TRUE(Logged("error: BulletCreate_Fan: invalid weaponType"));
}

TEST_F(Firing, AShooterWithoutAModelPlacesOneBulletAndSpendsTheShot) {
  CVisualObject* enemy = Add("Gunner", Vec3(300, kOffMapHeight, 600), 0, false);
  // Asks for three bullets to show that the count is not followed when there is no model.
  enemy->pVOGun->BulletsCount = 3;
  enemy->pVOGun->FireEffect_Y = 7;
  FirePrimary(enemy, game.get(), 1);
  ASSERT_EQ(Bullets(), 1);
  EXPECT_FLOAT_EQ(Last()->Position.x, 300);
  // Without a model neither radius nor sideways offset is applied. The height offset alone is
  // added to the shooter's position.
  EXPECT_FLOAT_EQ(Last()->Position.y, kOffMapHeight + 7);
  EXPECT_FLOAT_EQ(Last()->Position.z, 600);
  EXPECT_EQ(enemy->pVOGun->Ammo, 998);
  EXPECT_TRUE(Logged("BulletCreate_Forward error: " + std::to_string(enemy->ClassID)));
}

}  // namespace
