// The front-end screens driven by injected window messages on an 800 x 600
// headless window (no render device: input, settings and state only), with a
// game object for the high-score table and the saved-game record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppGameHost.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "foundation/IniFile.h"
#include "foundation/Settings.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

constexpr const char* kLanguage =
    "[ENGLISH]\n"
    "Resume=RESUME\nExit=EXIT\nBack=BACK\nMission=Mission\nScore=Score\n"
    "Left=Left\nRight=Right\nForward=Forward\nBackward=Backward\nPrimary=Primary\nSecondary=Secondary\n"
    "Bomb=Bomb\nZoom in=Zoom in\nZoom out=Zoom out\nCamera left=Camera left\nCamera right=Camera right\n"
    "Pause game=Pause\n";

// Centre of a widget in client pixels of the 800 x 600 test window.
intptr_t At(const CWidget& w) {
  return MakeMouseLParam(static_cast<int>(w.x * HeadlessScreen::kWidth),
                         static_cast<int>(w.y * HeadlessScreen::kHeight));
}

class FrontEndTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.ok());
    memcpy(savedLanguage, g_LanguageName, sizeof savedLanguage);
    strcpy(g_LanguageName, "ENGLISH");
    dir.Write("language.ini", kLanguage);
    game = std::make_unique<TestGame>(&g_AppGameHost);
    ResetFrontEnd();
    g_MissionsReached = 1;
    g_screenState = g_prevScreenState = SCREEN_MAIN_MENU;
    g_SpriteManager.SetBrightness(0.5f);
    g_OggManager.SetSfxVolume(kDefaultSfxVolume);
    g_OggManager.SetMusicVolume(kDefaultMusicVolume);
    SetMouseSensitivity(0.5f);
    ResetKeyBindings();
    g_OggManager.eventCount = 0;  // every sound lookup logs its name
  }
  void TearDown() override {
    game.reset();
    ResetFrontEnd();
    memcpy(g_LanguageName, savedLanguage, sizeof savedLanguage);
    ClockUseReal();
  }

  // One message to the input routine of the current screen, as the application dispatches it.
  void Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    ScreenInput(message, wParam, lParam);
  }
  void Key(int vk) { Send(WM_KEYDOWN, static_cast<uintptr_t>(vk)); }
  // Hover, then click: what a player's click delivers.
  void Click(const CWidget& w) {
    Send(WM_MOUSEMOVE, 0, At(w));
    Send(WM_LBUTTONDOWN, 1, At(w));
  }
  void ClickAt(int px, int py) {
    Send(WM_MOUSEMOVE, 0, MakeMouseLParam(px, py));
    Send(WM_LBUTTONDOWN, 1, MakeMouseLParam(px, py));
  }
  // How often the confirm sound was asked for (no sound device: each lookup logs a warning).
  int ConfirmSounds() const {
    const std::string log = ReadFile("applog.htm");
    int n = 0;
    for (size_t at = log.find("menu_choose_01"); at != std::string::npos;
         at = log.find("menu_choose_01", at + 1))
      ++n;
    return n;
  }
  std::string Setting(const char* section, const char* key) const {
    char out[kSettingTextSize] = {};
    return ReadSetting(section, key, out) ? out : "";
  }
  static std::string ReadFile(const char* name) {
    FILE* f = fopen(name, "rb");
    if (!f) return "";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
  }

  TempDir dir;
  HeadlessScreen screen;
  std::unique_ptr<TestGame> game;
  char savedLanguage[sizeof g_LanguageName] = {};
};

}  // namespace

TEST_F(FrontEndTest, MissionDataReadsLastMissionOnceAndTheDifficultyEveryTime) {
  // Absent keys are written with the current values.
  PrepareMissionData();
  EXPECT_EQ(Setting("GAMEPLAY", "LastMission"), "1");
  EXPECT_EQ(Setting("GAMEPLAY", "Difficultly"), "1");
  EXPECT_EQ(game->record.difficulty, 1);

  WriteSetting("GAMEPLAY", "LastMission", "7.9");
  WriteSetting("GAMEPLAY", "Difficultly", "2.7");
  PrepareMissionData();
  EXPECT_EQ(g_MissionsReached, 1) << "LastMission is read on the first call only";
  EXPECT_EQ(game->record.difficulty, 2) << "truncated toward zero";

  ResetFrontEnd();  // a new run of the program
  WriteSetting("GAMEPLAY", "Difficultly", "3");
  PrepareMissionData();
  EXPECT_EQ(g_MissionsReached, 7);
  EXPECT_EQ(game->record.difficulty, 3);
}

TEST_F(FrontEndTest, InstructionsLeaveOnEnterEscSpaceOrAButton) {
  // Keys and messages that do nothing.
  SwitchScreen(SCREEN_INSTRUCTIONS);
  for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_CHAR, WM_KEYUP}) Send(m, VK_RETURN, 0);
  for (int vk : {int('A'), VK_TAB, VK_UP}) Key(vk);
  EXPECT_EQ(g_screenState, SCREEN_INSTRUCTIONS);

  struct Case {
    uint32_t message;
    int key;
  } cases[] = {{WM_KEYDOWN, VK_RETURN},
               {WM_KEYDOWN, VK_ESCAPE},
               {WM_KEYDOWN, VK_SPACE},
               {WM_LBUTTONDOWN, 0},
               {WM_RBUTTONDOWN, 0}};
  for (const Case& c : cases) {
    // From the main menu it returns there.
    g_screenState = SCREEN_MAIN_MENU;
    SwitchScreen(SCREEN_INSTRUCTIONS);
    const int sounds = ConfirmSounds();
    Send(c.message, static_cast<uintptr_t>(c.key));
    EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU) << c.message << " " << c.key;
    EXPECT_EQ(ConfirmSounds(), sounds + 1);

    // Before the first mission it goes on into the game and the mission clock starts now.
    ClockUseVirtual(5000);
    g_screenState = SCREEN_GAME;
    SwitchScreen(SCREEN_INSTRUCTIONS);
    game->missionStartTime = 0;
    ClockAdvance(2.5);
    Send(c.message, static_cast<uintptr_t>(c.key));
    EXPECT_EQ(g_screenState, SCREEN_GAME);
    EXPECT_FLOAT_EQ(game->missionStartTime, 7.5f);
    ClockUseReal();
  }
}

TEST_F(FrontEndTest, PauseResumesOnResumeEscOrRightClick) {
  struct Case {
    uint32_t message;
    int key;
  } cases[] = {{WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYDOWN, VK_ESCAPE}, {WM_RBUTTONDOWN, 0}};
  for (const Case& c : cases) {
    g_screenState = SCREEN_GAME;
    game->SetPause(true);  // the game prepares the menu and switches
    ASSERT_EQ(g_screenState, SCREEN_PAUSE);
    EXPECT_EQ(g_pauseList.selected, 0) << "Resume is selected first";
    Send(WM_KEYDOWN, 'X');  // other keys do nothing
    ASSERT_EQ(g_screenState, SCREEN_PAUSE);
    Send(c.message, static_cast<uintptr_t>(c.key), MakeMouseLParam(5, 5));
    EXPECT_EQ(g_screenState, SCREEN_GAME) << c.message << " " << c.key;
    EXPECT_FLOAT_EQ(game->pauseStartTime, kNotPaused);
  }
}

TEST_F(FrontEndTest, ThePauseMenuAlwaysHighlightsWhatEnterDoes) {
  const auto shown = [] {
    int highlighted = -1, count = 0;
    for (int i = 0; i < kPauseItems; ++i)
      if (g_pauseItems[i].highlighted) {
        highlighted = i;
        ++count;
      }
    return count == 1 ? highlighted : -1;
  };
  g_screenState = SCREEN_GAME;
  game->SetPause(true);
  ASSERT_EQ(g_screenState, SCREEN_PAUSE);
  // Opening nudges the pointer, which lies over no item: Resume stays highlighted.
  Send(WM_MOUSEMOVE, 0, MakeMouseLParam(5, 6));
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(g_pauseList.selected, 0);
  // Over Exit and off it again: Exit stays highlighted, and Enter does what it shows.
  Send(WM_MOUSEMOVE, 0, At(g_pauseItems[1]));
  EXPECT_EQ(shown(), 1);
  Send(WM_MOUSEMOVE, 0, MakeMouseLParam(5, 6));
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(g_pauseList.selected, 1);
  Key(VK_UP);
  EXPECT_EQ(shown(), 0);
  Key(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_GAME) << "Resume was highlighted";
}

TEST_F(FrontEndTest, PauseMenuExitWithoutAHighScoreReturnsToTheMenuWithItsMusic) {
  g_screenState = SCREEN_GAME;
  PreparePauseMenu();
  SwitchScreen(SCREEN_PAUSE);
  EXPECT_STREQ(g_pauseItems[0].text, "RESUME");
  EXPECT_STREQ(g_pauseItems[1].text, "EXIT");
  EXPECT_EQ(g_pauseList.selected, 0);
  EXPECT_TRUE(g_pauseItems[0].highlighted);
  // A second pause refreshes without attaching again.
  PreparePauseMenu();
  EXPECT_EQ(g_pauseList.childCount, 2);
  EXPECT_EQ(g_pauseScreen.childCount, 1);

  // Down moves to "Exit"; a table already full of better scores does not take a score of 0.
  for (int i = 0; i < kScoresPerTable; ++i) game->scores.Entry(0, i).score = 1000;
  game->record.totalScore = 0;
  Key(VK_DOWN);
  EXPECT_EQ(g_pauseList.selected, 1);
  const int starts = MusicStartCount();
  Key(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_EQ(MusicStartCount(), starts + 1);
  EXPECT_STREQ(LastStartedMusic(), kMenuMusic);
}

TEST_F(FrontEndTest, PauseMenuExitWithAHighScoreOpensNameEntryOnTheStatistics) {
  g_screenState = SCREEN_GAME;
  PreparePauseMenu();
  SwitchScreen(SCREEN_PAUSE);
  game->record.totalScore = 4200;
  Click(g_pauseItems[1]);  // hover selects, the click confirms
  ASSERT_EQ(g_screenState, SCREEN_STATISTICS);
  EXPECT_STREQ(g_statisticsBack.text, "BACK");
  EXPECT_EQ(game->scores.entering, 1);
  EXPECT_EQ(game->scores.rank, 0);

  // The name is typed through the statistics screen's input; Backspace and Enter reach the table.
  for (char c : std::string("ACEX")) Send(WM_CHAR, static_cast<uintptr_t>(c));
  Key(VK_BACK);
  Key(VK_RETURN);
  EXPECT_EQ(game->scores.entering, 0);
  EXPECT_EQ(g_screenState, SCREEN_STATISTICS) << "Enter saves the name and stays";
  EXPECT_STREQ(game->scores.Entry(0, 0).name, "ACE");
  CScores stored;
  ASSERT_EQ(stored.LoadScores(), 1);
  EXPECT_STREQ(stored.Entry(0, 0).name, "ACE");
  EXPECT_EQ(stored.Entry(0, 0).score, 4200u);

  // Now that no name is typed, Enter leaves as Esc does, with the confirm sound.
  const int sounds = ConfirmSounds();
  Key(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_EQ(ConfirmSounds(), sounds + 1);
}

// The ending, once the campaign is won: its music plays, and a key, a mouse button or a pad's A or B
// (not before a quarter second has passed) ends the game: a total that enters the table asks for a
// name, else the menu comes with its music.
TEST_F(FrontEndTest, EndingLeavesByKeyButtonOrPadForTheScores) {
  ClockUseVirtual();
  struct Way {
    const char* what;
    uint32_t message;
    uintptr_t wParam;
  };
  const Way ways[] = {{"Enter", WM_KEYDOWN, VK_RETURN},    {"Esc", WM_KEYDOWN, VK_ESCAPE},
                      {"Space", WM_KEYDOWN, VK_SPACE},     {"left button", WM_LBUTTONDOWN, 1},
                      {"right button", WM_RBUTTONDOWN, 2}, {"pad A", WM_KEYDOWN, VK_GAMEPAD_A},
                      {"pad B", WM_KEYDOWN, VK_GAMEPAD_B}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    game->scores.entering = 0;
    for (int i = 0; i < kScoresPerTable; ++i) game->scores.Entry(0, i).score = 0;
    game->record.totalScore = 5000;
    g_screenState = SCREEN_GAME;
    SwitchScreen(SCREEN_ENDING);
    EXPECT_STREQ(LastStartedMusic(), kEndingMusic);
    Key('X');
    Send(WM_MOUSEMOVE, 0, MakeMouseLParam(10, 10));
    Send(way.message, way.wParam, MakeMouseLParam(400, 300));
    EXPECT_EQ(g_screenState, SCREEN_ENDING) << "too soon: a double click on Next skips nothing";
    ClockAdvance(0.3);
    Key('X');
    EXPECT_EQ(g_screenState, SCREEN_ENDING) << "other keys do nothing";
    Send(way.message, way.wParam, MakeMouseLParam(400, 300));
    EXPECT_EQ(g_screenState, SCREEN_STATISTICS);
    EXPECT_EQ(game->scores.entering, 1) << "5000 enters the table";
  }

  // A total the table does not take: the menu, with the menu music again.
  for (int i = 0; i < kScoresPerTable; ++i) game->scores.Entry(0, i).score = 9000;
  game->scores.entering = 0;
  game->record.totalScore = 10;
  SwitchScreen(SCREEN_ENDING);
  ClockAdvance(1.0);
  Key(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_STREQ(LastStartedMusic(), kMenuMusic);
}

TEST_F(FrontEndTest, StatisticsBackByEscRightClickOrBackItemEndsNameEntry) {
  enum { kEsc, kRight, kBack, kOther } ways[] = {kEsc, kRight, kBack, kOther};
  for (auto way : ways) {
    dir.Write("scores.ini", "");
    ASSERT_EQ(game->scores.LoadScores(), 0);  // nothing stored: an empty table
    PrepareStatistics();
    SwitchScreen(SCREEN_STATISTICS);
    ASSERT_EQ(game->scores.InsertScore(300, ""), 1);
    Send(WM_CHAR, 'Z');
    switch (way) {
      case kEsc:
        Key(VK_ESCAPE);
        break;
      case kRight:
        Send(WM_RBUTTONDOWN, 2, MakeMouseLParam(10, 10));
        break;
      case kBack:
        Click(g_statisticsBack);
        break;
      case kOther:
        ClickAt(400, 300);  // over the table, not the Back item
        Send(WM_CHAR, 'Q');
        Key('Q');  // a key press is not a typed character
        break;
    }
    if (way == kOther) {
      EXPECT_EQ(g_screenState, SCREEN_STATISTICS);
      EXPECT_EQ(game->scores.entering, 1);
      EXPECT_STREQ(game->scores.Entry(0, 0).name, "ZQ") << "typing goes on";
    } else {
      EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU) << way;
      EXPECT_EQ(game->scores.entering, 0) << way;
      // Esc drops the entry; leaving any other way keeps the row that was shown.
      CScores stored;
      if (way == kEsc) {
        EXPECT_EQ(stored.LoadScores(), 0) << way;
      } else {
        ASSERT_EQ(stored.LoadScores(), 1) << way;
        EXPECT_STREQ(stored.Entry(0, 0).name, "Z") << way;
        EXPECT_EQ(stored.Entry(0, 0).score, 300u) << way;
      }
    }
    game->scores.entering = 0;
  }
}

TEST_F(FrontEndTest, OneGameGivesOneHighScoreRowThroughQuitsAndContinues) {
  game->missionCount = 12;
  auto quitFromPause = [&] {
    g_screenState = SCREEN_GAME;
    PreparePauseMenu();
    SwitchScreen(SCREEN_PAUSE);
    Click(g_pauseItems[1]);
  };
  auto rows = [&] {
    int n = 0;
    for (int i = 0; i < kScoresPerTable; ++i) n += game->scores.Entry(0, i).score != 0 ? 1 : 0;
    return n;
  };
  // A game in mission 3 with 200 points, 20 more in the mission: quitting counts the mission's points.
  StartNewGame();
  game->record.mission = 3;
  game->record.totalScore = 200;
  ASSERT_EQ(game->SaveGame(false), 1);  // as the mission started
  game->record.missionScore = 20;
  quitFromPause();
  ASSERT_EQ(g_screenState, SCREEN_STATISTICS);
  ASSERT_EQ(game->scores.entering, 1);
  Send(WM_CHAR, 'A');
  Key(VK_RETURN);
  EXPECT_EQ(game->scores.Entry(0, 0).score, 220u);

  // Continued (in a later run: the table and the game come from the files) and quit again.
  game = std::make_unique<TestGame>(&g_AppGameHost);
  game->missionCount = 12;
  ASSERT_EQ(game->scores.LoadScores(), 1);
  ASSERT_TRUE(RunMainMenuAction("procStart"));
  ASSERT_EQ(g_screenState, SCREEN_CONTINUE);
  Click(g_continueButtons[0]);
  EXPECT_EQ(game->record.totalScore, 200);
  game->record.missionScore = 20;
  quitFromPause();
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU) << "220 again: the game's row holds it already";
  EXPECT_EQ(rows(), 1);

  // A better try raises the same row under the same name, without typing.
  ASSERT_TRUE(RunMainMenuAction("procStart"));
  Click(g_continueButtons[0]);
  game->record.missionScore = 90;
  quitFromPause();
  EXPECT_EQ(g_screenState, SCREEN_STATISTICS);
  EXPECT_EQ(game->scores.entering, 0);
  EXPECT_EQ(rows(), 1);
  EXPECT_STREQ(game->scores.Entry(0, 0).name, "A");
  EXPECT_EQ(game->scores.Entry(0, 0).score, 290u);
  CScores stored;
  ASSERT_EQ(stored.LoadScores(), 1);
  EXPECT_EQ(stored.Entry(0, 0).score, 290u);
  EXPECT_EQ(stored.Entry(0, 1).score, 0u);

  // A new game is a game of its own: its own row.
  g_screenState = SCREEN_MAIN_MENU;
  StartNewGame();
  game->record.missionScore = 150;
  quitFromPause();
  ASSERT_EQ(game->scores.entering, 1);
  Send(WM_CHAR, 'B');
  Key(VK_RETURN);
  EXPECT_EQ(rows(), 2);
}

TEST_F(FrontEndTest, OptionsSliderClickAppliesAndSavesAtOnceAndEscKeepsIt) {
  g_SpriteManager.SetBrightness(0.25f);
  g_OggManager.SetMusicVolume(0.6f);
  SetMouseSensitivity(0.57f);  // stored in hundredths: 0.56
  SwitchScreen(SCREEN_OPTIONS);
  PrepareOptions();
  CWidget* o = g_optionsChildren;
  EXPECT_FLOAT_EQ(o[OPT_GAMMA].value, 0.25f);
  EXPECT_FLOAT_EQ(o[OPT_SFX].value, kDefaultSfxVolume);
  EXPECT_FLOAT_EQ(o[OPT_MUSIC].value, 0.6f);
  EXPECT_FLOAT_EQ(o[OPT_MOUSE].value, 0.56f);
  EXPECT_EQ(g_optionsList.selected, OPT_BACK);
  EXPECT_EQ(g_optionsList.childCount, OPT_COUNT);
  for (int i = OPT_GAMMA; i <= OPT_MOUSE; ++i) EXPECT_STREQ(o[i].text, "");

  // Each slider: a click in the bar sets the value from the pointer, applies it and writes "%f".
  // The bar runs from 0.395 to 0.905 of 800 px, its end zones one bar height (0.024) long.
  struct Case {
    int child;
    const char* section;
    const char* key;
    float (*get)();
  } cases[] = {
      {OPT_GAMMA, "VIDEO", "Brightness", [] { return g_SpriteManager.GetBrightness(); }},
      {OPT_SFX, "OPTIONS", "SfxVolume", [] { return g_OggManager.GetSfxVolume(); }},
      {OPT_MUSIC, "OPTIONS", "MusicVolume", [] { return g_OggManager.GetMusicVolume(); }},
      {OPT_MOUSE, "CONTROLS", "MouseSensitivity", [] { return GetMouseSensitivity(); }},
  };
  for (const Case& c : cases) {
    const int px = 500, py = static_cast<int>(o[c.child].y * 600);
    const float expected = (500.0f / 800.0f - 0.395f - 0.024f) / (0.51f - 0.048f);
    ClickAt(px, py);
    EXPECT_NEAR(o[c.child].value, expected, 1e-5) << c.key;
    const float applied = c.get();
    EXPECT_NEAR(applied, expected, 0.01f) << c.key;  // the mouse keeps hundredths
    char text[32];
    snprintf(text, sizeof text, "%f", static_cast<double>(applied));
    EXPECT_EQ(Setting(c.section, c.key), text) << c.key;
    EXPECT_EQ(g_screenState, SCREEN_OPTIONS);
  }
  // The right end zone steps by 0.1.
  o[OPT_GAMMA].value = 0.95f;
  ClickAt(static_cast<int>(0.9f * 800), static_cast<int>(0.36f * 600));
  EXPECT_FLOAT_EQ(g_SpriteManager.GetBrightness(), 1.0f);
  EXPECT_EQ(Setting("VIDEO", "Brightness"), "1.000000");

  // Esc leaves without saving anything more; the clicked value stays.
  const std::string before = ReadFile("config.ini");
  Key(VK_ESCAPE);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_EQ(ReadFile("config.ini"), before);
  EXPECT_FLOAT_EQ(g_SpriteManager.GetBrightness(), 1.0f);
}

TEST_F(FrontEndTest, OptionsResetRestoresDefaultsAndStays) {
  SwitchScreen(SCREEN_OPTIONS);
  PrepareOptions();
  g_SpriteManager.SetBrightness(0.9f);
  g_OggManager.SetSfxVolume(0.1f);
  g_OggManager.SetMusicVolume(0.2f);
  SetMouseSensitivity(0.3f);
  g_keyBindings[0].codes[BIND_KEY] = 'Q';
  Click(g_optionsChildren[OPT_RESET]);
  EXPECT_EQ(g_screenState, SCREEN_OPTIONS);
  EXPECT_FLOAT_EQ(g_SpriteManager.GetBrightness(), 0.5f);
  EXPECT_FLOAT_EQ(g_OggManager.GetSfxVolume(), 0.75f);
  EXPECT_FLOAT_EQ(g_OggManager.GetMusicVolume(), 0.8f);
  EXPECT_FLOAT_EQ(GetMouseSensitivity(), 0.5f);
  EXPECT_EQ(Setting("VIDEO", "Brightness"), "0.500000");
  EXPECT_EQ(Setting("OPTIONS", "SfxVolume"), "0.750000");
  EXPECT_EQ(Setting("OPTIONS", "MusicVolume"), "0.800000");
  EXPECT_EQ(Setting("CONTROLS", "MouseSensitivity"), "0.500000");
  EXPECT_FLOAT_EQ(g_optionsChildren[OPT_SFX].value, 0.75f);
  EXPECT_FLOAT_EQ(g_optionsChildren[OPT_MUSIC].value, 0.8f);
  EXPECT_EQ(g_keyBindings[0].codes[BIND_KEY], 37) << "the key table is back to its defaults";
  EXPECT_EQ(Setting("CONTROLS", "Left"), "37") << "and saved, as it is in play at once";
}

TEST_F(FrontEndTest, OptionsBackSavesTheKeyTableOnly) {
  SwitchScreen(SCREEN_OPTIONS);
  PrepareOptions();
  // The keyboard reaches Back too: Up from Back moves to the language item, then vsync; Down returns.
  Key(VK_UP);
  EXPECT_EQ(g_optionsList.selected, OPT_LANGUAGE);
  Key(VK_UP);
  EXPECT_EQ(g_optionsList.selected, OPT_VSYNC);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(g_optionsList.selected, OPT_BACK);
  const int sounds = ConfirmSounds();
  Key(VK_SPACE);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_EQ(ConfirmSounds(), sounds + 1);
  EXPECT_EQ(Setting("CONTROLS", "Left"), "37");
  EXPECT_EQ(Setting("CONTROLS", "Camera right"), "67");
  EXPECT_EQ(Setting("VIDEO", "Brightness"), "");
  EXPECT_EQ(Setting("OPTIONS", "SfxVolume"), "");

  // The second visit attaches nothing again and selects Back afresh.
  SwitchScreen(SCREEN_OPTIONS);
  PrepareOptions();
  EXPECT_EQ(g_optionsList.childCount, OPT_COUNT);
  EXPECT_EQ(g_optionsScreen.childCount, 1);
  EXPECT_EQ(g_optionsList.selected, OPT_BACK);
}

TEST_F(FrontEndTest, ContinuePromptByMouseOrKeys) {
  SwitchScreen(SCREEN_CONTINUE);
  const int sounds = ConfirmSounds();
  Key(VK_RETURN);  // nothing highlighted yet
  EXPECT_EQ(g_screenState, SCREEN_CONTINUE);

  // A click without a highlighted button does nothing; hovering highlights exactly one.
  Send(WM_LBUTTONDOWN, 1, At(g_continueButtons[2]));
  EXPECT_EQ(g_screenState, SCREEN_CONTINUE);
  Send(WM_MOUSEMOVE, 0, At(g_continueButtons[1]));
  EXPECT_FALSE(g_continueButtons[0].highlighted);
  EXPECT_TRUE(g_continueButtons[1].highlighted);
  EXPECT_FALSE(g_continueButtons[2].highlighted);

  // Up and Down move the highlight, stopping at the ends; Enter chooses.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_TRUE(g_continueButtons[2].highlighted);
  EXPECT_FALSE(g_continueButtons[1].highlighted);
  Key(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  SwitchScreen(SCREEN_CONTINUE);
  Key(VK_ESCAPE);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU) << "Esc goes back";

  SwitchScreen(SCREEN_CONTINUE);
  Click(g_continueButtons[2]);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_EQ(ConfirmSounds(), sounds) << "no sound on this screen";

  char line[128];
  ContinuePromptLine(line, sizeof line, 4, 1200);
  EXPECT_STREQ(line, "(Mission: 4, Score: 1200)");
  ContinuePromptLine(line, 12, 4, 1200);
  EXPECT_STREQ(line, "(Mission: 4");  // cut, never overrun
}

TEST_F(FrontEndTest, ContinuePromptContinuesTheSavedGameOrStartsAnew) {
  game->missionCount = 12;
  // A record that would not load (mission 13 of 12) is not offered: procStart starts a new game.
  game->record.mission = 13;
  game->record.lives = 2;
  ASSERT_EQ(game->SaveGame(false), 1);
  ASSERT_TRUE(RunMainMenuAction("procStart"));
  EXPECT_EQ(g_screenState, SCREEN_GAME);
  EXPECT_EQ(game->record.mission, 1);
  g_screenState = SCREEN_MAIN_MENU;

  game->record.mission = 5;
  game->record.lives = 2;
  game->record.totalScore = 900;
  ASSERT_EQ(game->SaveGame(false), 1);
  game->record = SavedGameRecord{};
  // procStart: the saved game is offered with its mission and score.
  ASSERT_TRUE(RunMainMenuAction("procStart"));
  ASSERT_EQ(g_screenState, SCREEN_CONTINUE);
  char line[128];
  ContinuePromptLine(line, sizeof line, game->record.mission, game->record.totalScore);
  EXPECT_STREQ(line, "(Mission: 5, Score: 900)");

  Click(g_continueButtons[0]);
  EXPECT_EQ(g_screenState, SCREEN_GAME);
  EXPECT_EQ(game->gameMode, GM_START);
  EXPECT_EQ(game->record.mission, 5);
  EXPECT_EQ(game->record.lives, 2);
  EXPECT_EQ(game->record.totalScore, 900);

  SwitchScreen(SCREEN_CONTINUE);
  for (CWidget& b : g_continueButtons) b.highlighted = 0;
  Key(VK_DOWN);  // from none: the first
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_GAME);
  EXPECT_EQ(game->record.mission, 1);
  EXPECT_EQ(game->record.lives, 3);
  EXPECT_EQ(game->record.totalScore, 0);
}

TEST_F(FrontEndTest, LogoFadesInOverOneAndAHalfSecondsThenTheMenu) {
  ClockUseVirtual(0);
  g_screenState = g_prevScreenState = SCREEN_LOGO;
  g_SpriteManager.SetBrightness(0.5f);
  // A fixed step of 0.02 s per frame, as the scripted runs use.
  int frame = 0;
  float firstBrightness = -1, halfway = -1;
  while (g_screenState == SCREEN_LOGO && frame < 200) {
    UpdateScreen(nullptr);  // as the frame loop does: the frame's clock is read here
    DrawScreen(nullptr);
    if (frame == 0) firstBrightness = g_SpriteManager.GetBrightness();
    if (frame == 37) halfway = g_SpriteManager.GetBrightness();  // t = 0.74 s
    ClockAdvance(0.02);
    ++frame;
  }
  EXPECT_FLOAT_EQ(firstBrightness, 0.3f);
  EXPECT_NEAR(halfway, 0.3f + 0.2f * 0.74f / 1.5f, 1e-4);
  // Frames at t = 0 .. 1.48 fade, the frame at 1.5 s loads the sounds, the next one switches.
  EXPECT_EQ(frame, 77);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_TRUE(g_logoDone);
  EXPECT_FLOAT_EQ(g_SpriteManager.GetBrightness(), 0.5f);
}

TEST(FrontEndFlames, ColourPulsesWithTheClock) {
  EXPECT_EQ(FlameColour(0xBBBBBBBB, 0.0f), 0x8C8C8C8Cu);      // k = 0.75: trunc(187 * 0.75) = 140
  EXPECT_EQ(FlameColour(0xBBBBBBBB, kPi / 2), 0xBBBBBBBBu);   // k = 1
  EXPECT_EQ(FlameColour(0x44444444, -kPi / 2), 0x22222222u);  // k = 0.5
  EXPECT_EQ(FlameColour(0xFF000080, -kPi / 2), 0x7F000040u);  // each channel on its own
}

// Two languages with glyph tables of their own: the options screen's language item.
class LanguageOptionTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string two = kLanguage;
    two.insert(strlen("[ENGLISH]\n"), "SymbolList=ABC\nLanguage=LANGUAGE\nlanguage.name=ENGLISH\n");
    two +=
        "[DEUTSCH]\nSymbolList=\xC4\xD6\xDC"
        "ABC\nLanguage=SPRACHE\nlanguage.name=DEUTSCH\nBack=ZUR\xDC"
        "CK\n"
        "Left=Links\nRight=Rechts\nForward=Vor\nBackward=Zur\xFC"
        "ck\nPrimary=Hauptwaffe\nSecondary=Zweitwaffe\n"
        "Bomb=Bombe\nZoom in=Heran\nZoom out=Weg\nCamera left=Kamera links\nCamera right=Kamera rechts\n"
        "Pause game=Pause\nkey.Ctrl=Strg\n";
    dir.Write("language.ini", two.c_str());
    ReloadSettingFiles();
    ResetKeyBindings();
    g_SpriteManager.ReloadGlyphTable();
    SwitchScreen(SCREEN_OPTIONS);
    PrepareOptions();
  }
  void TearDown() override {
    strcpy(g_LanguageName, "ENGLISH");
    ResetKeyBindings();
    RefreshInputBindings();
    FrontEndTest::TearDown();
  }
  const char* Caption() const { return g_optionsChildren[OPT_LANGUAGE].text; }
};

TEST_F(LanguageOptionTest, TheItemCyclesTheLanguagesAndEachTakesHoldAtOnce) {
  EXPECT_STREQ(Caption(), "LANGUAGE: ENGLISH");
  EXPECT_EQ(g_SpriteManager.SymbolIndex('A'), 0);
  // A rebound key must survive the change of labels under which config.ini keeps it.
  g_keyBindings[ACTION_LEFT].codes[BIND_KEY] = 'J';
  SaveKeyBindings();

  Key(VK_UP);
  ASSERT_EQ(g_optionsList.selected, OPT_LANGUAGE);
  Key(VK_RETURN);
  EXPECT_STREQ(g_LanguageName, "DEUTSCH");
  EXPECT_EQ(Setting("LANGUAGE", "Name"), "DEUTSCH") << "remembered";
  EXPECT_STREQ(Caption(), "SPRACHE: DEUTSCH");
  EXPECT_STREQ(GetLanguageText("Back"),
               "ZUR\xDC"
               "CK");
  EXPECT_EQ(g_SpriteManager.SymbolIndex('A'), 3) << "the glyph table of the new language";
  EXPECT_EQ(g_SpriteManager.SymbolIndex('\xDC'), 2);
  EXPECT_STREQ(g_keyBindings[ACTION_LEFT].label, "Links");
  EXPECT_EQ(g_keyBindings[ACTION_LEFT].codes[BIND_KEY], 'J');
  EXPECT_EQ(Setting("CONTROLS", "Links"), "74") << "the bindings under the new labels";
  char name[kKeyNameSize];
  CodeName(VK_CONTROL, name, sizeof name);
  EXPECT_STREQ(name, "Strg") << "keys by the names the language gives them";
  CodeName(VK_SHIFT, name, sizeof name);
  EXPECT_STREQ(name, "Shift") << "and by their own where it gives none";
  EXPECT_EQ(g_screenState, SCREEN_OPTIONS) << "the screen stays";

  // Left and Right step through the languages as well, both ways round.
  Key(VK_RIGHT);
  EXPECT_STREQ(g_LanguageName, "ENGLISH");
  EXPECT_EQ(g_SpriteManager.SymbolIndex('A'), 0);
  Key(VK_LEFT);
  EXPECT_STREQ(g_LanguageName, "DEUTSCH");
  Key(VK_LEFT);
  EXPECT_STREQ(g_LanguageName, "ENGLISH");
  EXPECT_EQ(Setting("LANGUAGE", "Name"), "ENGLISH");
  EXPECT_EQ(Setting("CONTROLS", "Left"), "74");

  // Back keeps it: the next start reads LANGUAGE/Name; Esc keeps it too (it was saved at once).
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_STREQ(g_LanguageName, "ENGLISH");
}

TEST_F(LanguageOptionTest, NamesTheFileDoesNotHoldAreRefusedAndLeadBackIntoTheList) {
  EXPECT_FALSE(ApplyLanguage("KLINGON"));
  EXPECT_FALSE(ApplyLanguage(""));
  EXPECT_FALSE(ApplyLanguage(nullptr));
  EXPECT_STREQ(g_LanguageName, "ENGLISH");
  EXPECT_TRUE(ApplyLanguage("deutsch")) << "section names match without regard to case";
  EXPECT_STREQ(g_LanguageName, "DEUTSCH") << "as the file spells it";

  // A config.ini naming a language the file lacks: the item leads to the first, or back to the last.
  strcpy(g_LanguageName, "KLINGON");
  char next[64];
  NextLanguage(1, next, sizeof next);
  EXPECT_STREQ(next, "ENGLISH");
  NextLanguage(-1, next, sizeof next);
  EXPECT_STREQ(next, "DEUTSCH");
  char caption[kWidgetTextSize];
  LanguageCaption(caption, sizeof caption);
  EXPECT_STREQ(caption, "Language: KLINGON") << "no texts: the English word and the section's name";
}

// The Controls screen, as a player reaches and uses it.
class ControlsScreenTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    RefreshInputBindings();
    ReleaseAllInput();
  }
  void TearDown() override {
    ReleaseAllInput();
    ResetKeyBindings();
    RefreshInputBindings();
    FrontEndTest::TearDown();
  }
  static intptr_t Cell(int row, int column) {
    float x = 0, y = 0;
    ControlsCellCentre(row, column, &x, &y);
    return MakeMouseLParam(static_cast<int>(x * HeadlessScreen::kWidth),
                           static_cast<int>(y * HeadlessScreen::kHeight));
  }
  static uint16_t Code(int action, int slot) { return g_keyBindings[action].codes[slot]; }
};

TEST_F(ControlsScreenTest, OptionsLeadToItAndAKeyPressRebinds) {
  SwitchScreen(SCREEN_OPTIONS);
  PrepareOptions();
  for (int i = 0; i < 3; ++i) Key(VK_UP);  // from Back past the language and vsync items to Controls
  ASSERT_EQ(g_optionsList.selected, OPT_CONTROLS);
  Key(VK_RETURN);
  ASSERT_EQ(g_screenState, SCREEN_CONTROLS);
  EXPECT_EQ(ControlsSelectedRow(), 0);
  EXPECT_EQ(ControlsSelectedColumn(), 0);

  for (int i = 0; i < ACTION_PRIMARY; ++i) Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_TRUE(ControlsCapturing());
  EXPECT_STREQ(ControlsMessage(), "Press a key for Primary (Esc cancels)");
  Key('F');
  EXPECT_FALSE(ControlsCapturing());
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), 'F');
  EXPECT_STREQ(ControlsMessage(), "Primary: F");
  EXPECT_EQ(Setting("CONTROLS", "Primary"), "70") << "saved at once";
  InputMessage(WM_KEYDOWN, 'F', 1);
  EXPECT_TRUE(g_GameInput.Held(ACTION_PRIMARY)) << "and in play at once";
  InputMessage(WM_KEYUP, 'F', 1);

  // A key another action has is swapped, and the screen says which.
  Key(VK_RETURN);
  Key('W');
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), 'W');
  EXPECT_EQ(Code(ACTION_FORWARD, BIND_KEY2), 'F');
  EXPECT_STREQ(ControlsMessage(), "W was on Forward: the two swapped");

  // Esc cancels; a key the program keeps is refused; Delete empties the cell.
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_EQ(g_screenState, SCREEN_CONTROLS);
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), 'W');
  EXPECT_STREQ(ControlsMessage(), "Nothing changed");
  Key(VK_RETURN);
  Key(VK_F12);
  EXPECT_FALSE(ControlsCapturing());
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), 'W');
  EXPECT_STREQ(ControlsMessage(), "F12 is kept for the game itself");
  Key(VK_DELETE);
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), 0);
  EXPECT_EQ(Setting("CONTROLS", "Primary"), "0");

  // Reset, under the table on the right, brings the defaults back; Esc returns to the options.
  for (int i = ACTION_PRIMARY; i < kKeyBindingCount; ++i) Key(VK_DOWN);
  Key(VK_RIGHT);
  EXPECT_EQ(ControlsSelectedRow(), kKeyBindingCount);
  EXPECT_TRUE(g_controlsReset.highlighted);
  Key(VK_RETURN);
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), VK_CONTROL);
  EXPECT_EQ(Code(ACTION_FORWARD, BIND_KEY2), 'W');
  EXPECT_EQ(Setting("CONTROLS", "Primary"), "17");
  Key(VK_ESCAPE);
  EXPECT_EQ(g_screenState, SCREEN_OPTIONS);
}

TEST_F(ControlsScreenTest, MouseAndPadCellsTakeTheirOwnPresses) {
  SwitchScreen(SCREEN_CONTROLS);
  PrepareControls();
  // The mouse chooses a cell by hovering and starts it by a click; the next button binds.
  Send(WM_MOUSEMOVE, 0, Cell(ACTION_SECONDARY, BIND_MOUSE));
  EXPECT_EQ(ControlsSelectedRow(), ACTION_SECONDARY);
  EXPECT_EQ(ControlsSelectedColumn(), BIND_MOUSE);
  Send(WM_LBUTTONDOWN, 1, Cell(ACTION_SECONDARY, BIND_MOUSE));
  ASSERT_TRUE(ControlsCapturing());
  Send(WM_LBUTTONUP, 0, Cell(ACTION_SECONDARY, BIND_MOUSE));
  Key('K');  // no key for a mouse cell
  EXPECT_TRUE(ControlsCapturing());
  Send(WM_MBUTTONDOWN, 0, Cell(ACTION_SECONDARY, BIND_MOUSE));
  EXPECT_EQ(Code(ACTION_SECONDARY, BIND_MOUSE), VK_MBUTTON);
  EXPECT_EQ(Code(ACTION_BOMB, BIND_MOUSE), VK_RBUTTON);
  EXPECT_STREQ(ControlsMessage(), "Middle button was on Bomb: the two swapped");
  EXPECT_EQ(g_GameInput.MouseAction(2), ACTION_SECONDARY);

  // A pad drives the screen: the d-pad moves, A starts, a pad button binds, B goes back.
  Send(WM_KEYDOWN, VK_GAMEPAD_DPAD_RIGHT, 1);
  EXPECT_EQ(ControlsSelectedColumn(), BIND_PAD);
  Send(WM_KEYDOWN, VK_GAMEPAD_A, 1);
  ASSERT_TRUE(ControlsCapturing());
  EXPECT_STREQ(ControlsMessage(), "Press a pad button for Secondary (Back or Esc cancels)");
  Key('K');  // a key cannot fill a pad cell
  EXPECT_TRUE(ControlsCapturing());
  Send(WM_KEYDOWN, VK_GAMEPAD_Y, 1);
  EXPECT_EQ(Code(ACTION_SECONDARY, BIND_PAD), VK_GAMEPAD_Y);
  // A pad's press backs out of a key cell.
  Send(WM_KEYDOWN, VK_GAMEPAD_DPAD_LEFT, 1);
  Send(WM_KEYDOWN, VK_GAMEPAD_DPAD_LEFT, 1);
  Send(WM_KEYDOWN, VK_GAMEPAD_DPAD_LEFT, 1);
  EXPECT_EQ(ControlsSelectedColumn(), BIND_KEY);
  Send(WM_KEYDOWN, VK_GAMEPAD_A, 1);
  Send(WM_KEYDOWN, VK_GAMEPAD_X, 1);
  EXPECT_FALSE(ControlsCapturing());
  EXPECT_EQ(Code(ACTION_SECONDARY, BIND_KEY), VK_SHIFT);
  Send(WM_KEYDOWN, VK_GAMEPAD_B, 1);
  EXPECT_EQ(g_screenState, SCREEN_OPTIONS);
}

TEST_F(ControlsScreenTest, OptionsSlidersMoveByKeysAndBackAndResetSitSideBySide) {
  SwitchScreen(SCREEN_OPTIONS);
  PrepareOptions();
  g_SpriteManager.SetBrightness(0.5f);
  PrepareOptions();
  for (int i = 0; i < 7; ++i)
    Key(VK_UP);  // language, vsync, Controls, then the mouse, music, effects and gamma sliders
  ASSERT_EQ(g_optionsList.selected, OPT_GAMMA);
  Key(VK_RIGHT);
  EXPECT_FLOAT_EQ(g_SpriteManager.GetBrightness(), 0.55f);
  EXPECT_EQ(Setting("VIDEO", "Brightness"), "0.550000");
  Key(VK_DOWN);
  Key(VK_LEFT);
  EXPECT_FLOAT_EQ(g_OggManager.GetSfxVolume(), kDefaultSfxVolume - 0.05f);
  for (int i = 0; i < 10; ++i) Key(VK_DOWN);
  EXPECT_EQ(g_optionsList.selected, OPT_RESET) << "the last child";
  Key(VK_LEFT);
  EXPECT_EQ(g_optionsList.selected, OPT_BACK);
  Key(VK_RIGHT);
  EXPECT_EQ(g_optionsList.selected, OPT_RESET);
  Key(VK_LEFT);
  // A pad goes back from the options as Esc does.
  Send(WM_KEYDOWN, VK_GAMEPAD_B, 1);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
}
