// The game modes, the frame clock, activation and removal, the teleporter,
// the end of the map, edit mode and the scrolling camera.

#include <cmath>

#include "landscape/CLandscape.h"
#include "tests/game/GameplayFixture.h"

namespace {

TEST_F(GameplayTest, GameModesDispatch) {
  dir.Write("Levels/missions.txt", "LEVEL (2)\n{\nLandscape (32, 128) map32.bmp\nHero (0, 0, 0)\n}\n");
  game->record.mission = 2;
  game->editMode = true;
  game->gameMode = GM_START;
  EXPECT_EQ(game->UpdateGameMode(nullptr, GameClockNow()), 1);
  EXPECT_EQ(game->gameMode, GM_RUNNING);
  EXPECT_TRUE(Logged("startLevel called buildLevel"));

  game->missionCount = 10;  // mission 2 is not the last: a completed one stays GM_COMPLETE
  for (int mode : {GM_FAILED, GM_GAME_COMPLETE, GM_COMPLETE}) {
    game->gameMode = mode;
    const float before = game->now;
    ClockAdvance(1.0);
    EXPECT_EQ(game->UpdateGameMode(nullptr, GameClockNow()), 1) << mode;
    EXPECT_EQ(game->gameMode, mode);
    EXPECT_EQ(game->now, before) << "the mission-end screen runs no game frame";
  }
  game->gameMode = 5;
  EXPECT_EQ(game->UpdateGameMode(nullptr, GameClockNow()), 0);
  EXPECT_TRUE(Logged("GameMode not defined"));
}

TEST_F(GameplayTest, FirstFrameHasNoElapsedTimeThenTheFixedStep) {
  Start("");
  ClockAdvance(5.0);  // time spent loading does not count
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  EXPECT_EQ(game->frameTime, 0.0f);
  Frame();
  EXPECT_NEAR(game->frameTime, kStep, 1e-3f);
  EXPECT_NEAR(game->missionTime, 5.0f + kStep, 1e-2f);
  // A pause resets the frame clock the same way.
  game->lastFrameTime = -1.0f;
  ClockAdvance(30.0);
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  EXPECT_EQ(game->frameTime, 0.0f);
}

// A machine clock that has run for days: seconds since its boot, stepped by the test.
double g_uptime = 0.0;
double Uptime() {
  return g_uptime;
}

TEST_F(GameplayTest, GameTimeStepsSmoothlyAfterDaysOfUptime) {
  Start("");
  // 10 days, and 49.7 days where a 32-bit count of milliseconds wraps (2^32 ms = 4,294,967.296 s).
  for (const double boot : {10.0 * 86400.0, 4294967.296 - 2.0}) {
    g_uptime = boot;
    SetGameClockSource(Uptime);
    game->lastFrameTime = -1.0;
    (void)game->UpdateGameMode(nullptr, GameClockNow());
    game->UpdateCamera(nullptr, 0);
    int still = 0;
    for (int k = 0; k < 300; ++k) {  // five seconds at 60 frames a second, over the wrap
      const float camera = game->cameraPointZ;
      g_uptime += 1.0 / 60.0;
      (void)game->UpdateGameMode(nullptr, GameClockNow());
      game->UpdateCamera(nullptr, 0);
      if (game->frameTime == 0.0f) ++still;
      EXPECT_NEAR(game->frameTime, 1.0f / 60.0f, 1e-5f) << boot << " frame " << k;
      EXPECT_NEAR(game->cameraPointZ - camera, kScrollSpeed / 60.0f, 1e-3f) << boot << " frame " << k;
    }
    EXPECT_EQ(still, 0) << boot;
    // Game time counts from where the clock was taken on, not from the machine's boot.
    EXPECT_NEAR(GameClockNow(), 5.0, 1e-6) << boot;
  }
  SetGameClockSource(nullptr);
}

TEST_F(GameplayTest, CameraScrollsAtTwentyFiveUnitsASecond) {
  Start("");
  EXPECT_FLOAT_EQ(game->cameraPointZ, kLevelOrigin + kCameraLead);
  EXPECT_FLOAT_EQ(g_NearZ, 620.0f - 200.0f);
  EXPECT_FLOAT_EQ(g_FarZ, 620.0f + 1000.0f);
  (void)game->UpdateGameMode(nullptr, GameClockNow());  // the first frame: no time
  Frames(50);
  EXPECT_NEAR(game->cameraPointZ, kLevelOrigin + kCameraLead + kScrollSpeed, 0.05f);  // one second
  EXPECT_NEAR(g_NearZ, game->cameraPointZ - 200.0f, 1e-3f);
  // The eye looks along +z from behind and above the camera point.
  EXPECT_LT(game->cameraEye.z, game->cameraPoint.z);
  EXPECT_GT(game->cameraEye.y, game->cameraPoint.y);
  EXPECT_FLOAT_EQ(game->cameraPoint.x, 400.0f);
  EXPECT_FLOAT_EQ(game->cameraPoint.y, kCameraPointHeight);
  // The hero drifts with the scene.
  EXPECT_GT(Hero()->Position.z, 520.0f + 20.0f);

  game->cameraHold = true;
  const float held = game->cameraPointZ;
  Frames(10);
  EXPECT_EQ(game->cameraPointZ, held);
  // A reset clears the hold and puts the camera point 120 ahead of the hero.
  game->UpdateCamera(nullptr, UPDATE_CAMERA_RESET);
  EXPECT_FALSE(game->cameraHold);
  EXPECT_FLOAT_EQ(game->cameraPointZ, Hero()->Position.z + kCameraLead);

  // Near z never goes below 0.
  game->cameraPointZ = 100.0f;
  game->UpdateCamera(nullptr, 0);
  EXPECT_EQ(g_NearZ, 0.0f);
}

TEST_F(GameplayTest, ActivationByDelayAndRange) {
  // Scout: range 300; Sleeper: a delay of 0.5 s; Dormant: a delay below -50, never activated.
  Start("Scout (0, 0, 180)\nSleeper (10, 0, 10)\nDormant (20, 0, 20)\n");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  CVisualObject* scout = Active("Scout");
  CVisualObject* sleeper = Active("Sleeper");
  CVisualObject* dormant = Active("Dormant");
  ASSERT_NE(scout, nullptr);  // z = 1400 is inside the window (far z 1620)
  ASSERT_NE(sleeper, nullptr);
  ASSERT_NE(dormant, nullptr);
  EXPECT_EQ(scout->isActive, 0);
  EXPECT_EQ(sleeper->isActive, 0);

  // The scout waits until z - near z - 100 is below 300: near z must pass 1000.
  int frames = 0;
  while (!scout->isActive && frames < 5000) {
    Frame();
    ++frames;
    if (!scout->isActive) {
      EXPECT_GE(scout->Position.z - g_NearZ - 100.0f, 300.0f - 0.6f);
    }
  }
  ASSERT_TRUE(scout->isActive);
  EXPECT_LT(scout->Position.z - g_NearZ - 100.0f, 300.0f);
  EXPECT_NEAR(g_NearZ, 1000.0f, 1.0f);
  // The sleeper woke long ago and has left behind the window since; the dormant one never woke.
  EXPECT_EQ(ActiveIndexOf("Sleeper"), -1);
  EXPECT_LT(sleeper->ActivationDelay, 0.0f);
  EXPECT_EQ(dormant->isActive, 0);
}

TEST_F(GameplayTest, SleeperWakesAfterItsDelay) {
  Start("Sleeper (10, 0, 30)\n");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  CVisualObject* sleeper = Active("Sleeper");
  ASSERT_NE(sleeper, nullptr);
  Frames(24);  // 0.48 s
  EXPECT_EQ(sleeper->isActive, 0);
  Frames(3);
  EXPECT_EQ(sleeper->isActive, 1);
}

TEST_F(GameplayTest, ObjectsBehindTheWindowLoseTheirGunAndLeave) {
  Start("Building (0, 0, 10)\n");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  CVisualObject* building = Active("Building");
  ASSERT_NE(building, nullptr);
  CVisualObject* tank = Add("Tank", 400.0f, 100.0f, g_NearZ - 5.0f);
  ASSERT_NE(tank, nullptr);
  tank->ScaleFactor = 2.0f;  // radius 20
  tank->pVOGun = std::make_unique<CVisualObject>();
  tank->pVOGun->FiringRate = 4.0f;
  game->cameraPointZ = g_NearZ + 200.0f + 6.0f;  // near z moves 6 ahead: the tank is 11 behind it
  game->UpdateCamera(nullptr, 0);
  const int index = ActiveIndexOf("Tank");
  ASSERT_GT(index, 0);
  EXPECT_EQ(game->StepObject(index), 0);  // radius 20: still in the window
  EXPECT_EQ(tank->pVOGun->FiringRate, 0.0f);
  // Far enough behind, it leaves the active list for good.
  game->cameraPointZ += 20.0f;
  game->UpdateCamera(nullptr, 0);
  EXPECT_EQ(game->StepObject(ActiveIndexOf("Tank")), 1);
  EXPECT_EQ(ActiveIndexOf("Tank"), -1);
  EXPECT_EQ(game->StepObject(game->activeCount), 0);  // outside the list
}

TEST_F(GameplayTest, BulletWithoutMoveProcedureIsReportedAndStays) {
  Start("");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  CVisualObject* dud = Add("Dud", 400.0f, 286.0f, Hero()->Position.z + 300.0f);
  ASSERT_NE(dud, nullptr);
  dud->isEnemy = 1;
  Frame();
  EXPECT_TRUE(Logged("BulletMoveFunc==NULL, error"));
  EXPECT_NE(ActiveIndexOf("Dud"), -1);
}

TEST_F(GameplayTest, TeleporterApproachAndArrival) {
  Start("TeleporterExit (0, 0, 60)\n");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  CVisualObject* hero = Hero();
  const int t = ActiveIndexOf("TeleporterExit");
  ASSERT_GT(t, 0);
  CVisualObject* tele = game->activeObjects[size_t(t)];
  EXPECT_EQ(tele->TypeCode, TELEPORTER_TYPE);
  tele->Position.y = 100.0f;

  hero->Position = Vec3(500.0f, kHeroHeight, tele->Position.z - kTeleporterReach);
  EXPECT_FALSE(game->TeleporterTest(t));
  EXPECT_FALSE(game->cameraHold);

  hero->Position = Vec3(450.0f, kHeroHeight, tele->Position.z - 199.9f);
  hero->SetCommand(CMD_FORWARD);
  game->forwardInput = 15;
  EXPECT_FALSE(game->TeleporterTest(t));
  EXPECT_TRUE(game->cameraHold);
  EXPECT_EQ(game->forwardInput, 0);
  EXPECT_EQ(hero->Commands[CMD_FORWARD], 0u);
  EXPECT_EQ(game->lateralInput, int((tele->Position.x - 450.0f) / 5.0f));
  const float s = 199.9f / kTeleporterReach;
  EXPECT_NEAR(hero->Position.y, (1.0f - s) * 100.0f + s * kHeroHeight, 1e-3f);

  hero->Position = Vec3(tele->Position.x, 110.0f, tele->Position.z - 20.0f);
  EXPECT_TRUE(game->TeleporterTest(t));
  EXPECT_EQ(game->gameMode, GM_COMPLETE);
}

TEST_F(GameplayTest, TheEndOfTheMapCompletesTheMission) {
  Start("");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  // 128 rows at 60 rows a thousand units: fewer than 5 rows are left past z = 2050.
  Hero()->Position.z = 2100.0f;
  game->cameraPointZ = 2150.0f;
  game->UpdateCamera(nullptr, 0);
  Frame();
  EXPECT_EQ(game->gameMode, GM_COMPLETE);
}

TEST_F(GameplayTest, HeroIsKeptInsideItsWindow) {
  Start("");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  CVisualObject* hero = Hero();
  // Near the back edge the hero is pushed forward with an input of at least 10.
  hero->Position.z = g_NearZ + 120.0f;
  game->forwardInput = 0;
  game->lastForwardMotionTime = game->now + 10.0f;  // keep the input from lapsing
  Frame();
  EXPECT_EQ(game->forwardInput, 10);
  // Far ahead, a forward command is dropped and positive forward input cleared.
  hero->Position.z = g_NearZ + 100.0f + 0.25f * (g_FarZ - g_NearZ - 100.0f) + 120.0f;
  hero->SetCommand(CMD_FORWARD);
  game->forwardInput = 20;
  game->UpdateObjects();
  EXPECT_EQ(game->forwardInput, 0);
  // The hero never falls behind near z + 100.
  hero->Position.z = g_NearZ;
  game->UpdateObjects();
  EXPECT_GE(hero->Position.z, g_NearZ + 100.0f);
}

TEST_F(GameplayTest, EditModeHasNoCollisionsNoDeathAndACloseCamera) {
  Start("");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  game->editMode = true;
  CVisualObject* hero = Hero();
  CVisualObject* mine = Add("Mine", hero->Position.x, hero->Position.y, hero->Position.z);
  CVisualObject* life = Add("BonusLife", hero->Position.x, hero->Position.y, hero->Position.z);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(life, nullptr);
  const int lives = game->record.lives;
  hero->Strength = -5.0f;
  Frames(5);
  EXPECT_EQ(game->record.lives, lives);
  EXPECT_EQ(hero->DeathTimer, 0.0f);
  EXPECT_NE(ActiveIndexOf("BonusLife"), -1);
  EXPECT_EQ(game->record.enemiesDestroyed, 0);
  EXPECT_FLOAT_EQ(game->cameraPointZ, hero->Position.z + 20.0f);
}

}  // namespace
