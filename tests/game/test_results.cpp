// The mission-end screen: the statistics as they count up, the end sounds,
// LastMission, and the Restart, Menu and Next buttons pressed with the left
// mouse button over them (the cursor as the window's mouse moves give it) or
// chosen by keys.
#include <gtest/gtest.h>

#include <string>

#include "app/ScreenState.h"
#include "foundation/Settings.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/game/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/IniFaults.h"

namespace {

TEST(ResultsStatistics, CountUpWithTheFade) {
  struct Case {
    int enemies, destroyed, shots, hits;
    float fade;
    int shotsShown, destroyedPercent, accuracy;
  };
  const Case cases[] = {
      {0, 0, 9, 7, 1.0f, 9, 0, 77},    // a mission without enemies shows 0%
      {10, 3, 9, 7, 0.5f, 4, 15, 38},  // trunc(77 x 0.5)
      {3, 3, 0, 0, 1.0f, 0, 100, 0},   // nothing fired: 0%
      {3, 2, 1000, 999, 0.05f, 50, 3, 4},
  };
  for (const Case& c : cases) {
    SavedGameRecord r;
    r.enemiesInMission = c.enemies;
    r.enemiesDestroyed = c.destroyed;
    r.shotsFired = c.shots;
    r.hits = c.hits;
    r.missionScore = 120;
    r.totalScore = 3000;
    const ResultsStatistics s = ComputeResultsStatistics(r, c.fade);
    EXPECT_EQ(s.shotsShown, c.shotsShown);
    EXPECT_EQ(s.destroyedPercent, c.destroyedPercent);
    EXPECT_EQ(s.accuracyPercent, c.accuracy);
    EXPECT_EQ(s.missionScore, 120);  // not faded
    EXPECT_EQ(s.totalShown, 3120);
  }
}

class ResultsTest : public GameTest {
 protected:
  void SetUp() override {
    ClockUseVirtual();
    GameTest::SetUp();
    ASSERT_TRUE(screen.ok());
    game->pInputWindow = &screen.window();
    game->missionCount = 5;
    game->record.mission = 2;
    game->record.lives = 1;
    game->record.totalScore = 1000;
    game->record.missionScore = 250;
    game->gameMode = GM_COMPLETE;
    game->resultsFade = 0.0f;
    g_MissionsReached = 1;
    g_screenState = SCREEN_GAME;
    WriteSetting("GAMEPLAY", "LastMission", "1");
  }
  void TearDown() override {
    PushMouseButtonEvent(1, false, 0, 0);
    screen.window().PumpEvents();
    ClockUseReal();
  }
  // One frame of the panel after seconds of time.
  void Frame(float seconds) {
    ClockAdvance(seconds);
    game->UpdateResults(GameClockNow());
  }
  // The centre of a button in client pixels.
  static int X(const CWidget& button) { return int(button.x * HeadlessScreen::kWidth); }
  static int Y(const CWidget& button) { return int(button.y * HeadlessScreen::kHeight); }
  // A click: the left button pressed and released over the centre of the button.
  void Click(const CWidget& button) {
    game->SetCursor(X(button), Y(button));
    game->ResultsMouseButton(true, X(button), Y(button));
    game->ResultsMouseButton(false, X(button), Y(button));
  }
  int Count(const std::string& text) const {
    const std::string log = dir.Log();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  static std::string Sound(const char* event) { return std::string("couldn't find sound event - ") + event; }

  HeadlessScreen screen;
};

TEST_F(ResultsTest, CompletedMissionCountsUpOverTwoSecondsAndRaisesLastMission) {
  game->record.shotsFired = 9;
  game->record.hits = 7;
  game->UpdateResults(GameClockNow());  // the first frame: no time yet
  EXPECT_TRUE(game->cameraHold);
  EXPECT_FLOAT_EQ(game->resultsFade, 0.05f);
  EXPECT_EQ(Count(Sound("mission_complete_01")), 1);
  EXPECT_EQ(g_MissionsReached, 3);
  EXPECT_STREQ(GetSettingText("GAMEPLAY", "LastMission"), "3");
  EXPECT_TRUE(game->continueFlag);
  EXPECT_EQ(game->nextButton.enabled, 1);

  Frame(0.9f);  // 0.05 + 0.45
  EXPECT_NEAR(game->resultsFade, 0.5f, 1e-4);
  EXPECT_EQ(game->statistics.accuracyPercent, 38);
  EXPECT_EQ(game->statistics.shotsShown, 4);
  EXPECT_EQ(game->statistics.totalShown, 1250);
  EXPECT_EQ(Count(Sound("level_score_01")), 1);
  Frame(0.02f);  // 0.01 more: no score tick
  EXPECT_EQ(Count(Sound("level_score_01")), 1);
  Frame(5.0f);
  EXPECT_FLOAT_EQ(game->resultsFade, 1.0f);
  EXPECT_EQ(game->statistics.accuracyPercent, 77);
  EXPECT_EQ(Count(Sound("level_score_01")), 2);
  Frame(1.0f);  // at the end no more ticks
  EXPECT_EQ(Count(Sound("level_score_01")), 2);
  EXPECT_EQ(Count(Sound("mission_complete_01")), 1);

  // A mission below the one reached leaves LastMission alone.
  g_MissionsReached = 9;
  game->resultsFade = 0.0f;
  game->UpdateResults(GameClockNow());
  EXPECT_EQ(g_MissionsReached, 9);
  EXPECT_STREQ(GetSettingText("GAMEPLAY", "LastMission"), "3");
}

// Winning the last mission ends the campaign: Next (chosen already, so Enter or a pad's A is enough,
// or clicked) leads to the ending with the total score made and nothing left to continue.
TEST_F(ResultsTest, LastMissionCompletesTheGameAndNextLeadsToTheEnding) {
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Enter" : "a click on Next");
    game->record.mission = 5;
    game->record.totalScore = 1000;
    game->record.missionScore = 250;
    game->gameMode = GM_COMPLETE;
    game->resultsFade = 0.0f;
    g_screenState = SCREEN_GAME;
    ASSERT_EQ(game->SaveGame(false), 1);
    game->UpdateResults(GameClockNow());
    EXPECT_EQ(game->gameMode, GM_GAME_COMPLETE);
    EXPECT_EQ(Count(Sound("mission_complete_01")), 0);
    EXPECT_STREQ(GetSettingText("GAMEPLAY", "LastMission"), "1");
    EXPECT_FALSE(game->continueFlag);
    EXPECT_EQ(game->nextButton.enabled, 1);
    EXPECT_EQ(game->nextButton.highlighted, 1) << "Next is chosen from the first frame";
    Frame(0.5f);
    EXPECT_EQ(g_screenState, SCREEN_GAME) << "the panel waits for the player";

    if (byKey)
      game->ResultsKey(VK_RETURN);
    else
      Click(game->nextButton);
    Frame(0.1f);
    EXPECT_EQ(g_screenState, SCREEN_ENDING);
    EXPECT_STREQ(LastStartedMusic(), "Music\\kelvaran_ending.ogg");
    EXPECT_EQ(game->record.mission, 5);
    EXPECT_EQ(game->record.totalScore, 1250);
    EXPECT_EQ(game->record.missionScore, 0) << "counted once, in the total";
    EXPECT_EQ(game->LoadGame(true), 0) << "a finished game leaves nothing to continue";
  }
  EXPECT_EQ(Count(Sound("game_complete_01")), 2);
}

TEST_F(ResultsTest, FailedMissionPlaysItsSoundAndRestartGivesThreeLives) {
  game->gameMode = GM_FAILED;
  game->record.lives = 0;
  game->UpdateResults(GameClockNow());
  EXPECT_EQ(Count(Sound("mission_failed_01")), 1);
  EXPECT_FALSE(game->continueFlag);
  EXPECT_EQ(g_MissionsReached, 1);

  // The cursor alone does nothing; a click on Restart restarts.
  game->cursorX = int(game->restartButton.x * HeadlessScreen::kWidth);
  game->cursorY = int(game->restartButton.y * HeadlessScreen::kHeight);
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_FAILED);
  EXPECT_EQ(game->restartButton.highlighted, 1);
  EXPECT_EQ(game->menuButton.highlighted, 0);
  Click(game->restartButton);
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(game->record.lives, 3);
  EXPECT_EQ(game->record.totalScore, 1000);
  EXPECT_EQ(game->record.mission, 2);
  EXPECT_EQ(game->resultsFade, 0.0f);
}

TEST_F(ResultsTest, NextAddsTheMissionScoreAndAsksForTheNextMission) {
  game->UpdateResults(GameClockNow());
  Click(game->nextButton);
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(game->record.mission, 3);
  EXPECT_EQ(game->record.totalScore, 1250);
  EXPECT_EQ(game->resultsFade, 0.0f);
}

TEST_F(ResultsTest, MenuAfterACompletedMissionSavesTheNextOne) {
  game->record.mission = 4;
  game->record.lives = 2;
  game->UpdateResults(GameClockNow());
  Click(game->menuButton);
  Frame(0.1f);
  EXPECT_EQ(game->record.mission, 4);  // restored after the save
  EXPECT_EQ(game->record.totalScore, 1250);
  EXPECT_EQ(g_screenState, SCREEN_STATISTICS);  // 1250 enters the empty table

  // Continuing later starts mission 5 with the stored lives and total score.
  game->record = SavedGameRecord{};
  EXPECT_EQ(game->LoadGame(false), 1);
  EXPECT_EQ(game->record.mission, 5);
  EXPECT_EQ(game->record.lives, 2);
  EXPECT_EQ(game->record.totalScore, 1250);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(g_screenState, SCREEN_GAME);
}

TEST_F(ResultsTest, MenuAfterAFailedMissionErasesTheSavedGame) {
  game->record.mission = 4;
  ASSERT_EQ(game->SaveGame(false), 1);
  game->gameMode = GM_FAILED;
  game->record.totalScore = 0;
  game->record.missionScore = 0;
  game->UpdateResults(GameClockNow());
  Click(game->menuButton);
  Frame(0.1f);
  EXPECT_EQ(game->LoadGame(true), 0);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);  // a score of 0 enters no table
  EXPECT_FALSE(Logged("LoadGame(): FAILED"));  // the record is there, erased
}

TEST_F(ResultsTest, ButtonsActOnAClickBegunAndEndedOverThemOnThePanel) {
  // Fire held through the end of the mission: the press came from play.
  game->gameMode = GM_RUNNING;
  game->ResultsMouseButton(true, X(game->restartButton), Y(game->restartButton));
  game->gameMode = GM_COMPLETE;
  game->UpdateResults(GameClockNow());
  game->SetCursor(X(game->restartButton), Y(game->restartButton));  // passing over Restart ...
  Frame(0.1f);
  EXPECT_EQ(game->restartButton.highlighted, 1);
  game->SetCursor(X(game->nextButton), Y(game->nextButton));
  Frame(0.1f);
  game->ResultsMouseButton(false, X(game->nextButton), Y(game->nextButton));  // ... and letting go on Next
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_COMPLETE);
  EXPECT_EQ(game->record.mission, 2);

  // Pressed on Restart, let go on Next: neither.
  game->ResultsMouseButton(true, X(game->restartButton), Y(game->restartButton));
  game->ResultsMouseButton(false, X(game->nextButton), Y(game->nextButton));
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_COMPLETE);
  // Pressed beside the buttons and let go on one: no click either.
  game->ResultsMouseButton(true, 2, 2);
  game->ResultsMouseButton(false, X(game->menuButton), Y(game->menuButton));
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_COMPLETE);
  EXPECT_EQ(g_screenState, SCREEN_GAME);

  Click(game->nextButton);
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(game->record.mission, 3);
}

TEST_F(ResultsTest, AStopBetweenTheMissionEndWritesLeavesAGameContinueTakesUp) {
  ASSERT_EQ(game->SaveGame(false), 1);  // mission 2 as it started
  struct Case {
    int writesDone;  // before the process stops
    int continued;   // mission Continue then offers
    int32_t total;
    const char* lastMission;
  };
  const Case cases[] = {
      {0, 2, 1000, "1"},   // nothing written: mission 2 again
      {1, 2, 1000, "1"},   // the game's high-score row only: still mission 2
      {2, 3, 1250, "1"},   // the saved game too: the next mission, with the mission's points
      {-1, 3, 1250, "3"},  // and LastMission
  };
  for (const Case& c : cases) {
    ASSERT_EQ(game->SaveGame(false), 1);
    WriteSetting("GAMEPLAY", "LastMission", "1");
    g_MissionsReached = 1;
    game->record.mission = 2;
    game->record.totalScore = 1000;
    game->record.missionScore = 250;
    game->gameMode = GM_COMPLETE;
    game->resultsFade = 0.0f;
    g_IniWritesBeforeFailure = c.writesDone;
    game->UpdateResults(GameClockNow());
    g_IniWritesBeforeFailure = -1;
    g_IniFailBeforeRename = false;

    ReloadSettingFiles();  // what a new start finds on disk
    EXPECT_STREQ(GetSettingText("GAMEPLAY", "LastMission"), c.lastMission) << c.writesDone;
    game->record = SavedGameRecord{};
    ASSERT_EQ(game->LoadGame(true), 1) << c.writesDone;
    EXPECT_EQ(game->record.mission, c.continued) << c.writesDone;
    EXPECT_EQ(game->record.totalScore, c.total) << c.writesDone;
    game->record.lives = 1;
  }
}

TEST_F(ResultsTest, KeysMoveTheHighlightOverTheButtonsThatWorkAndEnterPresses) {
  game->gameMode = GM_FAILED;
  game->record.lives = 0;
  game->UpdateResults(GameClockNow());
  auto lit = [&] {
    return std::string(game->restartButton.highlighted ? "R" : "") +
           (game->menuButton.highlighted ? "M" : "") + (game->nextButton.highlighted ? "N" : "");
  };
  game->ResultsKey(VK_RETURN);  // nothing highlighted: nothing pressed
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_FAILED);
  game->ResultsKey(VK_DOWN);
  EXPECT_EQ(lit(), "R");
  game->ResultsKey(VK_DOWN);
  game->ResultsKey(VK_DOWN);  // Next does not work after a failure
  EXPECT_EQ(lit(), "M");
  Frame(0.1f);
  EXPECT_EQ(lit(), "M") << "the resting cursor does not take the highlight back";
  game->SetCursor(5, 5);
  Frame(0.1f);
  EXPECT_EQ(lit(), "") << "a moving mouse does";
  game->ResultsKey(VK_UP);
  EXPECT_EQ(lit(), "M");
  game->ResultsKey(VK_UP);
  game->ResultsKey(VK_RETURN);
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(game->record.lives, 3);
}

TEST_F(ResultsTest, EscHighlightsMenuAndNextIsOneKeyAway) {
  game->UpdateResults(GameClockNow());
  game->ResultsKey(VK_ESCAPE);
  EXPECT_EQ(game->menuButton.highlighted, 1);
  EXPECT_EQ(game->gameMode, GM_COMPLETE) << "Esc only highlights";
  game->ResultsKey(VK_RIGHT);
  EXPECT_EQ(game->nextButton.highlighted, 1);
  game->ResultsKey(VK_SPACE);
  Frame(0.1f);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(game->record.mission, 3);
}

}  // namespace
