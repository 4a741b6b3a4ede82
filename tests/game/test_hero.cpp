// Hero control: steering by keys and mouse records, bank and pitch, firing,
// pause, death and respawn, weapon levels and the weapon and armour bonuses.

#include <cmath>

#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "platform/Mouse.h"
#include "platform/Window.h"
#include "tests/game/GameplayFixture.h"

namespace {

class HeroTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    ASSERT_TRUE(window.Create("hero test", 640, 480, false));
    ASSERT_FALSE(Failed(StartMouse(&window)));
    SetMouseAcquired(true);
    game->pInputWindow = &window;
  }
  void TearDown() override {
    ReleaseMouseDevice();
    window.Destroy();
    GameplayTest::TearDown();
  }
  void Key(int vk, bool down) {
    PushKeyEvent(vk, down);
    window.PumpEvents();
  }
  void StartFlying() {
    Start("");
    (void)game->UpdateGameMode(nullptr, GameClockNow());  // the first frame, without elapsed time
  }

  Window window;
};

TEST_F(HeroTest, HoldingRightMovesFourUnitsAFrame) {
  StartFlying();
  Key(VK_RIGHT, true);
  Frames(2);  // the key raises the command, the command becomes an input of 20 for the next frame
  for (int k = 0; k < 3; ++k) {
    const float x = Hero()->Position.x;
    Frame();
    EXPECT_NEAR(Hero()->Position.x - x, 4.0f, 1e-3f) << k;
  }
  Key(VK_RIGHT, false);
  Frame();
  const float x = Hero()->Position.x;
  Frame();
  EXPECT_NEAR(Hero()->Position.x, x, 1e-3f);
}

TEST_F(HeroTest, MouseMotionSteersClampedAndScaledBySensitivity) {
  StartFlying();
  GetMouseDevice()->AddMotion(50, 0, 0);  // +50 counts at sensitivity 50
  GetMouseDevice()->AddMotion(0, 10, 0);  // towards the player: backward
  Frame();
  EXPECT_EQ(game->lateralInput, 50);
  EXPECT_EQ(game->forwardInput, -10);
  const float x = Hero()->Position.x;
  Frame();  // the motion step clamps 50 to 34: 0.01 x 34 x 34
  EXPECT_NEAR(Hero()->Position.x - x, 11.56f, 1e-3f);
  EXPECT_EQ(game->lateralInput, 34);
  // Without new motion the input lapses after 0.05 s.
  Frames(3);
  EXPECT_EQ(game->lateralInput, 0);
}

TEST_F(HeroTest, TheHeroStaysOnTheScreen) {
  StartFlying();
  Key(VK_LEFT, true);
  Frames(150);  // 4 units a frame: the edge is about 100 frames away
  // Its right edge (0.7 of its radius of 10) is held at the left edge of the screen.
  const CVisualObject* hero = Hero();
  const Vec3 edge = game->ProjectPoint(Vec3(hero->Position.x + 7.0f, hero->Position.y, hero->Position.z));
  EXPECT_NEAR(edge.x, 0.0f, 1.0f);
  const float x = hero->Position.x;
  Frames(5);
  EXPECT_NEAR(Hero()->Position.x, x, 0.5f);
}

TEST_F(HeroTest, AFailedMouseReadIsLogged) {
  StartFlying();
  // The data event is up but the records have gone by the time the game reads.
  GetMouseDevice()->AddMotion(5, 0, 0);
  MouseRecord drained[4];
  uint32_t n = 4;
  ASSERT_FALSE(Failed(GetMouseDevice()->GetDeviceData(drained, &n)));
  ASSERT_EQ(n, 1u);
  Frame();
  EXPECT_TRUE(Logged("Mouse->GetDeviceData failed!!!"));
  EXPECT_EQ(game->lateralInput, 0);
}

TEST_F(HeroTest, BankIsLimitedAndReturnsAtOneRadianASecond) {
  StartFlying();
  Key(VK_LEFT, true);
  float most = 0.0f;
  for (int k = 0; k < 100; ++k) {
    Frame();
    most = std::max(most, std::fabs(Hero()->HeroTilt.x));
    // Stay clear of the screen edge.
    Hero()->Position.x = 500.0f;
  }
  EXPECT_FLOAT_EQ(most, 0.47123894f);
  EXPECT_LT(Hero()->HeroTilt.x, 0.0f);
  Key(VK_LEFT, false);
  Frame();
  const float start = Hero()->HeroTilt.x;
  Frames(10);
  EXPECT_NEAR(Hero()->HeroTilt.x, start + 10 * kStep, 2e-3f);
  Frames(30);
  EXPECT_EQ(Hero()->HeroTilt.x, 0.0f);
  EXPECT_EQ(Hero()->HeroTiltRate.x, 0.0f);
}

TEST_F(HeroTest, FiringFollowsTheRateAndCameraHoldIgnoresTheButtons) {
  StartFlying();
  Key(VK_CONTROL, true);
  Frames(50);  // one second at 10 shots a second
  Key(VK_CONTROL, false);
  EXPECT_GE(game->record.shotsFired, 8);
  EXPECT_LE(game->record.shotsFired, 11);
  EXPECT_EQ(Hero()->pVOGun->Ammo, 999 - game->record.shotsFired);

  const int shots = game->record.shotsFired;
  game->cameraHold = true;
  GetMouseDevice()->AddButton(0, true, 0);
  Frames(20);
  EXPECT_FALSE(game->fireFlags[0]);
  EXPECT_EQ(game->record.shotsFired, shots);
  game->cameraHold = false;
  GetMouseDevice()->AddButton(0, true, 0);
  Frames(20);
  EXPECT_TRUE(game->fireFlags[0]);
  EXPECT_GT(game->record.shotsFired, shots);
}

TEST_F(HeroTest, PauseKeyPausesOncePerPress) {
  StartFlying();
  game->fireFlags[0] = game->fireFlags[1] = true;
  Key('P', true);
  Frame();
  EXPECT_EQ(g_screenState, SCREEN_PAUSE);
  EXPECT_TRUE(game->cameraHold);
  EXPECT_FALSE(game->fireFlags[0]);
  EXPECT_FALSE(game->fireFlags[1]);
  EXPECT_FALSE(GetMouseDevice()->IsAcquired());
  EXPECT_TRUE(Logged("Pause mode: ON"));
  EXPECT_FALSE(game->pauseKeyArmed);
  Frame();  // still held: no second pause
  EXPECT_FALSE(game->pauseKeyArmed);
  Key('P', false);
  Frame();
  EXPECT_TRUE(game->pauseKeyArmed);
}

TEST_F(HeroTest, ThreeLivesGiveTwoRespawnsThenTheMissionFails) {
  StartFlying();
  EXPECT_EQ(game->record.lives, 3);
  for (int death = 1; death <= 3; ++death) {
    Hero()->Strength = 0.0f;
    Hero()->Armour = 40.0f;
    Frame();
    EXPECT_EQ(game->record.lives, 3 - death);
    EXPECT_EQ(Hero()->isActive, 0);
    EXPECT_EQ(Hero()->Armour, 0.0f);
    EXPECT_STREQ(Hero()->MeshFilename, "hero_01_d.x");
    Frames(95);  // 1.9 s
    EXPECT_EQ(Hero()->isActive, 0);
    EXPECT_EQ(game->gameMode, GM_RUNNING);
    Frames(10);
    if (death < 3) {
      EXPECT_EQ(Hero()->isActive, 1) << death;
      EXPECT_EQ(Hero()->Strength, 100.0f);
      EXPECT_EQ(Hero()->DeathTimer, 0.0f);
      EXPECT_STREQ(Hero()->MeshFilename, "hero_01.x");
    }
  }
  EXPECT_EQ(game->gameMode, GM_FAILED);
  EXPECT_EQ(game->record.lives, 0);
}

TEST_F(HeroTest, DeathInAFrameWithoutElapsedTimeCostsOneLife) {
  StartFlying();
  Hero()->Strength = -3.0f;
  game->lastFrameTime = -1.0f;  // as after a pause
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  EXPECT_EQ(game->record.lives, 2);
}

TEST_F(HeroTest, WeaponLevelsAndBonuses) {
  StartFlying();
  EXPECT_EQ(game->maxGunLevel, 2);
  EXPECT_EQ(game->maxPlasmaLevel, 3);
  EXPECT_EQ(game->maxRocketLevel, 2);
  CVisualObject* hero = Hero();
  CVisualObject* gun = hero->pVOGun.get();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->Ammo, 999);
  EXPECT_EQ(gun->WeaponLevel, 1);

  game->UpgradeGun();
  EXPECT_EQ(gun->WeaponLevel, 2);
  EXPECT_EQ(gun->FiringRate, 20.0f);  // machinegun2_weapon_Hero
  EXPECT_EQ(gun->Ammo, 1998);
  game->UpgradeGun();
  EXPECT_EQ(gun->WeaponLevel, 2);  // the highest level
  EXPECT_EQ(gun->Ammo, 2997);

  CVisualObject* plasma = hero->pVOPlasma.get();
  plasma->WeaponLevel = 3;
  game->UpgradePlasma();  // from the gun: plasma at level 1, whatever it had
  EXPECT_EQ(hero->PrimaryWeapon, 2);
  EXPECT_EQ(plasma->WeaponLevel, 1);
  EXPECT_EQ(plasma->Ammo, 999);
  game->UpgradePlasma();
  EXPECT_EQ(plasma->WeaponLevel, 2);
  game->UpgradeGun();  // back to the gun, at level 1
  EXPECT_EQ(hero->PrimaryWeapon, 0);
  EXPECT_EQ(gun->WeaponLevel, 1);
  EXPECT_EQ(gun->FiringRate, 10.0f);

  CVisualObject* rocket = hero->pVORocket.get();
  rocket->WeaponLevel = 2;
  game->UpgradeRocket();  // empty: level 1
  EXPECT_EQ(rocket->WeaponLevel, 1);
  EXPECT_EQ(rocket->Ammo, 8);
  game->UpgradeRocket();
  EXPECT_EQ(rocket->WeaponLevel, 2);
  EXPECT_EQ(rocket->Ammo, 16);
  EXPECT_EQ(hero->PrimaryWeapon, 0);

  game->AddBombs();
  EXPECT_EQ(hero->pVOBomb->Ammo, 3);

  game->ApplyArmour();
  EXPECT_EQ(hero->Armour, kMaxArmour);
  EXPECT_STREQ(hero->MeshFilename, "hero_02.x");
  hero->Armour = 120.0f;
  game->ApplyArmour();  // refilled; the look is already armoured
  EXPECT_EQ(hero->Armour, kMaxArmour);
  EXPECT_STREQ(hero->MeshFilename, "hero_02.x");

  // Ammunition stops at the largest count the record holds.
  gun->Ammo = 32000;
  game->UpgradeGun();
  EXPECT_EQ(gun->Ammo, 32767);
}

}  // namespace
