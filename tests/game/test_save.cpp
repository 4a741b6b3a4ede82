// The saved game in saved.ini, new and continued games, pause and the cheat
// keys, the last two through the application's window messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/CMyD3DApplication.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "foundation/Settings.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/game/GameFixture.h"

namespace {

SavedGameRecord Stored() {
  SavedGameRecord r;
  r.mission = -1;
  EXPECT_TRUE(ReadRecord("SAVED GAMES", "Data", &r, sizeof r, "saved.ini"));
  return r;
}

SavedGameRecord Sample() {
  SavedGameRecord r;
  r.marker = 1;
  r.mission = 5;
  r.lives = 2;
  r.totalScore = 4321;
  r.missionScore = 77;
  r.enemiesInMission = 12;
  r.enemiesDestroyed = 9;
  r.shotsFired = 300;
  r.hits = 120;
  r.difficulty = 2;
  r.damageFactor = 1.2f;
  return r;
}

class SaveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_screenState = SCREEN_MAIN_MENU;
    game->missionCount = 45;  // as counted from the mission file at start
  }
};

TEST_F(SaveTest, RecordRoundTripsWholeAndLoadTakesOnlyTheProgress) {
  game->record = Sample();
  ASSERT_EQ(game->SaveGame(false), 1);
  const SavedGameRecord s = Stored();
  EXPECT_EQ(std::memcmp(&s, &game->record, sizeof s), 0);
  // 44 bytes as 88 hex digits and a two-digit checksum.
  std::ifstream in(dir.File("saved.ini"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[SAVED GAMES]"), std::string::npos);
  const size_t at = text.find("Data=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.find_first_of("\r\n", at) - at - 5, 90u);

  SavedGameRecord working;  // another game's working values must survive the load
  working.mission = 1;
  working.lives = 9;
  working.missionScore = 5;
  working.hits = 3;
  working.marker = 0;
  game->record = working;
  EXPECT_EQ(game->LoadGame(true), 1);
  EXPECT_EQ(game->record.mission, 5);
  EXPECT_EQ(game->record.totalScore, 4321);
  EXPECT_EQ(game->record.lives, 9);  // a peek takes the mission and score only
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);

  EXPECT_EQ(game->LoadGame(false), 1);
  EXPECT_EQ(game->record.marker, 1);
  EXPECT_EQ(game->record.mission, 5);
  EXPECT_EQ(game->record.lives, 2);
  EXPECT_EQ(game->record.totalScore, 4321);
  EXPECT_EQ(game->record.missionScore, 5);
  EXPECT_EQ(game->record.hits, 3);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(g_screenState, SCREEN_GAME);
}

TEST_F(SaveTest, OnlyGamesPastTheFirstMissionAreContinued) {
  struct Case {
    int mission;
    int expected;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{40, 1}}) {
    game->record = Sample();
    game->record.mission = c.mission;
    ASSERT_EQ(game->SaveGame(false), 1);
    game->record.mission = 7;
    EXPECT_EQ(game->LoadGame(true), c.expected) << c.mission;
    EXPECT_EQ(game->record.mission, c.expected ? c.mission : 7) << c.mission;
  }
  // An erased record is all zeros and offers nothing.
  game->record = Sample();
  ASSERT_EQ(game->SaveGame(true), 1);
  const SavedGameRecord zero = Stored();
  const SavedGameRecord expected = [] {
    SavedGameRecord r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
  }();
  EXPECT_EQ(std::memcmp(&zero, &expected, sizeof zero), 0);
  EXPECT_EQ(game->LoadGame(true), 0);
  EXPECT_EQ(game->record.mission, 5);  // the game's own record is not erased
  EXPECT_FALSE(Logged("LoadGame(): FAILED"));
}

TEST_F(SaveTest, ForgedRecordsAreRefusedWithTheirLogLine) {
  // The checksum is a byte sum, so any value can be written; each is checked against its range.
  struct Case {
    const char* what;
    void (*forge)(SavedGameRecord*);
    const char* problem;  // nullptr: the record loads
  };
  const Case cases[] = {
      {"as saved", [](SavedGameRecord*) {}, nullptr},
      {"the last mission", [](SavedGameRecord* r) { r->mission = 45; }, nullptr},
      {"mission 46 of 45", [](SavedGameRecord* r) { r->mission = 46; }, "its mission is not one of"},
      {"mission 2^31-1", [](SavedGameRecord* r) { r->mission = INT32_MAX; }, "its mission is not one of"},
      {"mission -5", [](SavedGameRecord* r) { r->mission = -5; }, "its mission is not one of"},
      {"no lives", [](SavedGameRecord* r) { r->lives = 0; }, "its lives are out of range"},
      {"lives 2^31-1", [](SavedGameRecord* r) { r->lives = INT32_MAX; }, "its lives are out of range"},
      {"the most lives", [](SavedGameRecord* r) { r->lives = kMaxStoredLives; }, nullptr},
      {"a negative total", [](SavedGameRecord* r) { r->totalScore = INT32_MIN; },
       "its total score is negative"},
      {"the highest total", [](SavedGameRecord* r) { r->totalScore = INT32_MAX; }, nullptr},
      {"a negative mission score", [](SavedGameRecord* r) { r->missionScore = -1; }, "its mission score"},
      {"difficulty 4", [](SavedGameRecord* r) { r->difficulty = 4; }, "its difficulty is not 0 to 3"},
      {"difficulty -1", [](SavedGameRecord* r) { r->difficulty = -1; }, "its difficulty is not 0 to 3"},
      {"marker 0", [](SavedGameRecord* r) { r->marker = 0; }, nullptr},  // saved by an earlier version
      {"marker 7", [](SavedGameRecord* r) { r->marker = 7; }, "its marker"},
  };
  for (const Case& c : cases) {
    SavedGameRecord forged = Sample();
    c.forge(&forged);
    ASSERT_TRUE(WriteRecord("SAVED GAMES", "Data", &forged, sizeof forged, "saved.ini"));
    game->record = SavedGameRecord{};
    game->record.mission = 3;
    const int peek = game->LoadGame(true);
    EXPECT_EQ(peek, c.problem ? 0 : 1) << c.what;  // Continue is offered only for a record that loads
    EXPECT_EQ(game->LoadGame(false), peek) << c.what;
    if (c.problem) {
      EXPECT_TRUE(Logged(std::string("LoadGame(): the saved game is refused, ") + c.problem)) << c.what;
      EXPECT_EQ(game->record.mission, 3) << c.what;
      EXPECT_NE(game->gameMode, GM_START) << c.what;
    } else {
      EXPECT_EQ(game->record.mission, forged.mission) << c.what;
      EXPECT_EQ(game->record.lives, forged.lives) << c.what;
    }
    game->gameMode = GM_RUNNING;
  }
}

TEST_F(SaveTest, MissingOrDamagedRecordFailsToLoad) {
  EXPECT_EQ(game->LoadGame(true), 0);
  EXPECT_TRUE(Logged("LoadGame(): FAILED"));

  game->record = Sample();
  ASSERT_EQ(game->SaveGame(false), 1);
  std::ifstream in(dir.File("saved.ini"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t at = text.find("Data=") + 5 + 8;  // a digit of the mission number
  text[at] = text[at] == '9' ? '8' : '9';
  dir.Write("saved.ini", text);
  game->record.mission = 3;
  EXPECT_EQ(game->LoadGame(false), 0);
  EXPECT_EQ(game->record.mission, 3);
  EXPECT_NE(game->gameMode, GM_START);
}

TEST_F(SaveTest, SaveFailureIsLogged) {
  std::filesystem::create_directories(dir.File("saved.ini/x"));  // a directory where the file goes
  EXPECT_EQ(game->SaveGame(false), 0);
  EXPECT_TRUE(Logged("SaveGame(): FAILED"));
}

TEST_F(SaveTest, NewGameStartsWithThreeLivesAndNoScore) {
  game->record = Sample();
  game->record.lives = 1;
  game->resultsFade = 0.7f;
  game->NewGame();
  EXPECT_EQ(game->record.marker, 1);
  EXPECT_EQ(game->record.lives, 3);
  EXPECT_EQ(game->record.totalScore, 0);
  EXPECT_EQ(game->record.mission, 5);  // the front end chose it
  EXPECT_EQ(game->resultsFade, 0.0f);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(g_screenState, SCREEN_GAME);
}

TEST_F(SaveTest, MissionsAfterTheFirstAreSavedAsTheyStart) {
  std::string text;
  for (int n = 1; n <= 3; ++n)
    text += "LEVEL (" + std::to_string(n) + ")\n{\nLandscape (32, 128) map32.bmp\nHero (0, 0, 0)\n}\n";
  Missions(text);
  game->record = Sample();
  game->record.mission = 1;
  ASSERT_EQ(game->startLevel(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("saved.ini")));

  game->editMode = true;  // trying out missions in the editor saves nothing
  game->record.mission = 2;
  ASSERT_EQ(game->startLevel(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("saved.ini")));

  game->editMode = false;
  game->record.mission = 3;
  game->record.lives = 2;
  ASSERT_EQ(game->startLevel(), 1);
  const SavedGameRecord s = Stored();
  EXPECT_EQ(s.mission, 3);
  EXPECT_EQ(s.lives, 2);
  EXPECT_EQ(s.totalScore, 4321);
  EXPECT_EQ(s.missionScore, 0);  // the working values as the mission starts
  EXPECT_FLOAT_EQ(s.damageFactor, 0.4f);
}

TEST_F(SaveTest, DifficultyGivesTheDamageFactor) {
  const struct {
    int difficulty;
    float factor;
  } cases[] = {{0, 0.4f}, {1, 0.8f}, {2, 1.2f}, {3, 2.0f}, {4, 0.0f}, {-1, 0.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(DamageFactorForDifficulty(c.difficulty), c.factor) << c.difficulty;
}

// The application in the game state, fed window messages as the platform delivers them.
class GameMessagesTest : public SaveTest {
 protected:
  void SetUp() override {
    ClockUseVirtual();
    SaveTest::SetUp();
    app = std::make_unique<CMyD3DApplication>();
    ASSERT_TRUE(app->CreateAppWindow());
    app->active = app->ready = true;
    g_screenState = SCREEN_GAME;
    game->missionCount = 10;
    game->gameMode = GM_RUNNING;
  }
  void TearDown() override {
    app.reset();
    ReleaseMouseDevice();
    ClockUseReal();
    SaveTest::TearDown();
  }
  void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) app->HandleMessage(app->GetWindow(), WM_KEYDOWN, uintptr_t(*k), 0);
  }
  std::unique_ptr<CMyD3DApplication> app;
};

TEST_F(GameMessagesTest, PauseLeavesTheMissionTimeAndTheFirstFrameAfterItHasNoTime) {
  game->UpdateGame(GameClockNow());  // no level: only the frame clock runs
  ClockAdvance(4.0);
  game->missionStartTime = game->now - 10.0f;
  game->UpdateGame(GameClockNow());
  const float missionTime = game->missionTime;
  EXPECT_NEAR(missionTime, 14.0f, 1e-3);

  app->HandleMessage(app->GetWindow(), WM_SIZE, SIZE_MINIMIZED, 0);  // a minimised mission pauses
  EXPECT_EQ(g_screenState, SCREEN_PAUSE);
  EXPECT_TRUE(game->cameraHold);
  EXPECT_TRUE(Logged("Pause mode: ON"));
  ClockAdvance(30.0);
  game->SetPause(false);
  EXPECT_EQ(g_screenState, SCREEN_GAME);
  EXPECT_FALSE(game->cameraHold);
  EXPECT_EQ(game->pauseStartTime, -100.0f);
  EXPECT_TRUE(Logged("Pause mode: OFF"));
  game->UpdateGame(GameClockNow());
  EXPECT_EQ(game->frameTime, 0.0f);
  EXPECT_NEAR(game->missionTime, missionTime, 1e-3);

  // Leaving a pause that never began leaves the mission clock alone.
  const float start = game->missionStartTime;
  game->SetPause(false);
  EXPECT_EQ(game->missionStartTime, start);
}

TEST_F(GameMessagesTest, CheatSequencesTypedInTheGame) {
  struct Case {
    const char* keys;
    int32_t total;
    int32_t expectTotal;
    int expectMode;
    int expectLives;
    int expectMission;
  };
  const Case cases[] = {
      {"KVSK", 150, 150, GM_COMPLETE, 3, 4},  // skip: 150 is not lowered
      {"KVSK", 250, 50, GM_COMPLETE, 3, 4},   // one of 250 becomes 50
      {"KVLF", 100, 50, GM_RUNNING, 4, 4},    // an extra life for 50
      {"KVLF", 50, 50, GM_RUNNING, 4, 4},
      {"KVXSK", 500, 500, GM_RUNNING, 3, 4},       // a wrong key in between breaks it
      {"07KVLEVEL", 900, 700, GM_COMPLETE, 3, 6},  // jump: Next starts mission 7
      {"7KVLEVEL", 900, 900, GM_RUNNING, 3, 4},    // one digit only: the key before it is no digit
      {"ABKVLEVEL", 900, 900, GM_RUNNING, 3, 4},
      {"99KVLEVEL", 900, 900, GM_RUNNING, 3, 4},  // beyond the ten missions
      {"00KVLEVEL", 900, 900, GM_RUNNING, 3, 4},
      {"10KVLEVEL", 900, 700, GM_COMPLETE, 3, 9},
  };
  for (const Case& c : cases) {
    game->cheatHistory.fill(0);
    game->gameMode = GM_RUNNING;
    game->resultsFade = 0.5f;
    game->record.totalScore = c.total;
    game->record.lives = 3;
    game->record.mission = 4;
    Type(c.keys);
    EXPECT_EQ(game->record.totalScore, c.expectTotal) << c.keys;
    EXPECT_EQ(game->gameMode, c.expectMode) << c.keys;
    EXPECT_EQ(game->record.lives, c.expectLives) << c.keys;
    EXPECT_EQ(game->record.mission, c.expectMission) << c.keys;
    if (c.expectMode == GM_COMPLETE) {
      EXPECT_EQ(game->resultsFade, 0.0f) << c.keys;
    }
  }
  EXPECT_TRUE(Logged("Cheat code activated, go to level: 7"));
  EXPECT_TRUE(Logged("Cheat code activated, go to level: 10"));
  EXPECT_FALSE(Logged("go to level: 99"));
  EXPECT_TRUE(Logged("couldn't find sound event - menu_choose_01"));

  // On a panel the mission has ended: a failed mission stays failed, a won one is not won again.
  for (const char* keys : {"KVSK", "03KVLEVEL"})
    for (int mode : {GM_FAILED, GM_COMPLETE}) {
      game->gameMode = mode;
      game->resultsFade = 0.5f;
      game->record.mission = 4;
      game->record.totalScore = 900;
      Type(keys);
      EXPECT_EQ(game->gameMode, mode) << keys;
      EXPECT_EQ(game->record.mission, 4) << keys;
      EXPECT_EQ(game->record.totalScore, 900) << keys;
      EXPECT_EQ(game->resultsFade, 0.5f) << keys;
    }

  // Life and mission arithmetic saturates (a sanitizer build would report an overflow).
  game->gameMode = GM_RUNNING;
  game->record.lives = INT32_MAX;
  game->record.totalScore = 0;
  Type("KVLF");
  EXPECT_EQ(game->record.lives, INT32_MAX);
  game->record.lives = kMaxStoredLives;
  Type("KVLF");
  EXPECT_EQ(game->record.lives, kMaxStoredLives);
  game->record.mission = INT32_MAX;
  Type("KVSK");
  ASSERT_EQ(game->gameMode, GM_COMPLETE);
  game->UpdateResults(GameClockNow());
  EXPECT_FALSE(game->continueFlag);  // no mission after it
  EXPECT_EQ(game->record.mission, INT32_MAX);

  game->record.damageFactor = 0.8f;
  Type("KVGD");
  EXPECT_FLOAT_EQ(game->record.damageFactor, 0.0001f);

  // Outside the game state the keys go to the screens, not to the cheat watch.
  game->record.lives = 3;
  g_screenState = SCREEN_OPTIONS;
  Type("KVLF");
  EXPECT_EQ(game->record.lives, 3);
}

}  // namespace
