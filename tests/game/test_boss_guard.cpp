// A boss guards the end of its mission: once it stands inside the scene it
// holds the scroll (the camera and the hero's drift stop), so the hero cannot
// reach the teleporter behind it however hard it flies forward; every stage
// holds; the scroll goes on when the last stage is a wreck, and the mission
// ends at the teleporter.
#include "tests/game/GameplayFixture.h"

namespace {

const char* const kBossClasses = R"(
[BossWreck]
Strength = 0
isStatic = true
[Boss_d1]
isEnemy = true
isStatic = true
Strength = 100
MovementProc = bigboss
Destroyed2Class = BossWreck
[Boss_d2]
parent = Boss_d1
Destroyed2Class = Boss_d1
[Fighter3a_flyon]
[Fighter4a_flyon]
)";

class BossGuard : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    if (HasFatalFailure()) return;
    game.reset();
    dir.Write("Levels/classes.def", std::string(kGameplayClasses) + kBossClasses);
    game = std::make_unique<TestGame>(host);
    for (int i = 0; i < gp_VOClasses->Count(); ++i) gp_VOClasses->Class(i)->pMesh = mesh.get();
    MatPerspectiveFovLH(&game->projection, 0.7853982f, 4.0f / 3.0f, 1.0f, 10000.0f);
  }
  void TearDown() override {
    g_GameInput.Clear();
    GameplayTest::TearDown();
  }

  // Seconds of frames, the mission still running after each.
  void Fly(float seconds) {
    for (int k = 0; k < int(seconds / kStep); ++k) {
      Frame();
      ASSERT_EQ(game->gameMode, GM_RUNNING) << "after " << float(k) * kStep << " s";
    }
  }
};

// The boss at world z 1500, the teleporter 60 behind it; the scene window reaches 1000 ahead of the
// camera point, so the boss holds from a camera point of 1500 - 1000 + 350 = 850.
TEST_F(BossGuard, ALiveBossHoldsTheScrollUntilItsLastStageFalls) {
  Start("Boss_d2 (0, 0, 200) -1.5707964\nTeleporterExit (0, 0, 212)\n");
  g_GameInput.SetHeld(ACTION_FORWARD, true);  // the player tries to fly past

  Fly(30.0f);
  CVisualObject* boss = Active("Boss_d2");
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(game->scrollHeld);
  EXPECT_NEAR(game->cameraPointZ, 850.0f, 1.0f);
  EXPECT_LT(Hero()->Position.z, 1560.0f - kTeleporterReach) << "the teleporter's approach began";
  const float heldAt = Hero()->Position.z;
  Fly(2.0f);
  EXPECT_FLOAT_EQ(Hero()->Position.z, heldAt) << "the hero drifts on while the scroll holds";

  // The first stage falls: the next one holds as well.
  boss->Strength = 0.0f;
  game->TransformToWreck(boss);
  ASSERT_EQ(std::string(gp_VOClasses->NameOf(boss->ClassID)), "Boss_d1");
  Fly(5.0f);
  EXPECT_TRUE(game->scrollHeld);
  EXPECT_NEAR(game->cameraPointZ, 850.0f, 1.0f);

  // The last stage falls: the scroll goes on and the hero reaches the teleporter within seconds.
  boss->Strength = 0.0f;
  game->TransformToWreck(boss);
  ASSERT_EQ(std::string(gp_VOClasses->NameOf(boss->ClassID)), "BossWreck");
  int frames = 0;
  while (game->gameMode == GM_RUNNING && frames < int(30.0f / kStep)) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(game->gameMode, GM_COMPLETE);
  EXPECT_FALSE(game->scrollHeld);
  // The way to the teleporter at the scroll's speed, the descent included: nothing waits any more.
  EXPECT_LT(float(frames) * kStep, (1560.0f - kTeleporterArrival - heldAt) / kScrollSpeed + 1.0f);
}

// Without a boss the same flight ends at the teleporter: the hold comes from the boss alone.
TEST_F(BossGuard, WithoutABossTheScrollRunsToTheTeleporter) {
  Start("TeleporterExit (0, 0, 212)\n");
  g_GameInput.SetHeld(ACTION_FORWARD, true);
  int frames = 0;
  while (game->gameMode == GM_RUNNING && frames < int(60.0f / kStep)) {
    Frame();
    EXPECT_FALSE(game->scrollHeld);
    ++frames;
  }
  EXPECT_EQ(game->gameMode, GM_COMPLETE);
}

}  // namespace
