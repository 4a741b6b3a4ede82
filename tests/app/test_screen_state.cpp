#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "app/CMyD3DApplication.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "platform/Mouse.h"
#include "platform/Window.h"

namespace {

// An application with its window and mouse but no device: enough for the
// screen rules, which only move the cursor, the mouse mode and the music.
class ScreenStateTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.CreateAppWindow());
    ASSERT_NE(GetMouseDevice(), nullptr);
    g_screenState = SCREEN_LOGO;
    g_prevScreenState = SCREEN_LOGO;
  }
  void TearDown() override { ReleaseMouseDevice(); }

  bool Acquired() const { return GetMouseDevice()->IsAcquired(); }

  ScopedDataDir dir;
  CMyD3DApplication app;
};

TEST_F(ScreenStateTest, SwitchRecordsThePreviousStateAndNudgesTheCursor) {
  Window* w = app.GetWindow();
  w->SetCursorPos(w->ClientToScreen({100, 200}).x, w->ClientToScreen({100, 200}).y);
  SwitchScreen(SCREEN_MAIN_MENU);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  EXPECT_EQ(GetPrevScreenState(), SCREEN_LOGO);
  WindowPoint c = w->ScreenToClient(w->GetCursorPos());
  EXPECT_EQ(c.x, 100);
  EXPECT_EQ(c.y, 201);

  // The same state again: still nudged, previous = current.
  SwitchScreen(SCREEN_MAIN_MENU);
  EXPECT_EQ(GetPrevScreenState(), SCREEN_MAIN_MENU);
  c = w->ScreenToClient(w->GetCursorPos());
  EXPECT_EQ(c.y, 202);
  // The nudge arrives as a mouse move, so the widgets see it.
  bool sawMove = false;
  WindowMessage m;
  while (w->PeekMessage(&m))
    sawMove = sawMove || (m.message == WM_MOUSEMOVE && MouseLParamY(m.lParam) == 202);
  EXPECT_TRUE(sawMove);
}

TEST_F(ScreenStateTest, MouseModeAndMusicFollowEveryTransition) {
  struct Step {
    int to;
    bool acquired;
    bool musicStarts;   // a new music was started by this switch
    const char* music;  // which one (when started)
  };
  const std::string mission = gp_Game ? gp_Game->MusicName() : "";
  // start 0 -> 1 -> 3 (from the menu) -> 1 -> game -> pause -> game -> pause -> statistics -> 1
  // -> options -> 1 -> continue -> game (new) -> instructions of mission 1 -> game -> results -> 1
  const Step steps[] = {
      {SCREEN_MAIN_MENU, false, false, nullptr},    {SCREEN_INSTRUCTIONS, false, false, nullptr},
      {SCREEN_MAIN_MENU, false, false, nullptr},    {SCREEN_GAME, true, false, nullptr},
      {SCREEN_PAUSE, false, false, nullptr},        {SCREEN_GAME, true, false, nullptr},
      {SCREEN_PAUSE, false, false, nullptr},        {SCREEN_STATISTICS, false, true, kMenuMusic},
      {SCREEN_MAIN_MENU, false, false, nullptr},    {SCREEN_OPTIONS, false, false, nullptr},
      {SCREEN_MAIN_MENU, false, false, nullptr},    {SCREEN_CONTINUE, false, false, nullptr},
      {SCREEN_GAME, true, false, nullptr},          {SCREEN_GAME, true, false, nullptr},
      {SCREEN_INSTRUCTIONS, false, false, nullptr}, {SCREEN_GAME, true, true, mission.c_str()},
      {SCREEN_MAIN_MENU, false, true, kMenuMusic},  {SCREEN_STATISTICS, false, false, nullptr},
  };
  int from = g_screenState;
  for (const Step& s : steps) {
    const int startsBefore = MusicStartCount();
    SwitchScreen(s.to);
    EXPECT_EQ(Acquired(), s.acquired) << from << " -> " << s.to;
    EXPECT_EQ(MusicStartCount() != startsBefore, s.musicStarts) << from << " -> " << s.to;
    if (s.musicStarts) {
      EXPECT_STREQ(LastStartedMusic(), s.music) << from << " -> " << s.to;
    }
    from = s.to;
  }
}

TEST_F(ScreenStateTest, CursorRules) {
  // Logo and game: only on the result screens (failed, game complete, mission complete).
  for (int state : {SCREEN_LOGO, SCREEN_GAME}) {
    EXPECT_TRUE(CursorVisible(state, GM_FAILED));
    EXPECT_TRUE(CursorVisible(state, GM_GAME_COMPLETE));
    EXPECT_TRUE(CursorVisible(state, GM_COMPLETE));
    EXPECT_FALSE(CursorVisible(state, GM_RUNNING));
    EXPECT_FALSE(CursorVisible(state, GM_START));
  }
  for (int state : {SCREEN_MAIN_MENU, SCREEN_INSTRUCTIONS, SCREEN_PAUSE, SCREEN_STATISTICS, SCREEN_OPTIONS,
                    SCREEN_CONTINUE})
    EXPECT_TRUE(CursorVisible(state, GM_RUNNING)) << state;

  // The hot spot is the image's top-left corner: 32 x 32 pixels to the lower right.
  float x, y, w, h;
  CursorSpriteRect(100, 50, 800, 600, &x, &y, &w, &h);
  EXPECT_FLOAT_EQ(x, 116.0f / 800.0f);
  EXPECT_FLOAT_EQ(y, 66.0f / 600.0f);
  EXPECT_FLOAT_EQ(w, 32.0f / 800.0f);
  EXPECT_FLOAT_EQ(h, 32.0f / 600.0f);
}

TEST_F(ScreenStateTest, MainMenuActionsAreWholeNames) {
  g_screenState = SCREEN_MAIN_MENU;
  for (const char* name :
       {"procStartX", "procstart", "procStart ", "proc", "", "procOptionsMenu", "PROCEXIT"}) {
    EXPECT_FALSE(RunMainMenuAction(name)) << name;
    EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU) << name;
  }
  struct Case {
    const char* name;
    int state;
  } cases[] = {{"procOptions", SCREEN_OPTIONS},
               {"procHighScores", SCREEN_STATISTICS},
               {"procInstructions", SCREEN_INSTRUCTIONS},
               {"procLogo", SCREEN_MAIN_MENU},  // a missing shortcut file is ignored
               {"procMoreGames", SCREEN_MAIN_MENU},
               {"procTellAFriend", SCREEN_MAIN_MENU},
               {"procSubscribe", SCREEN_MAIN_MENU}};
  for (const Case& c : cases) {
    g_screenState = SCREEN_MAIN_MENU;
    EXPECT_TRUE(RunMainMenuAction(c.name)) << c.name;
    EXPECT_EQ(g_screenState, c.state) << c.name;
  }

  // "procExit" asks the window to close.
  Window* w = app.GetWindow();
  WindowMessage m;
  while (w->PeekMessage(&m)) {
  }
  EXPECT_TRUE(RunMainMenuAction("procExit"));
  bool sawClose = false;
  while (w->PeekMessage(&m)) sawClose = sawClose || m.message == WM_CLOSE;
  EXPECT_TRUE(sawClose);
}

}  // namespace
