// The whole game on its shipped data, played the way a player without a
// mouse plays it: from the logo into a mission and back with keys only, with
// fire rebound in config.ini, and with a game controller plugged in while the
// game runs. The application runs in-process on the headless device, a frame
// at a time at a fixed step; input goes in as SDL events, as it comes from a
// keyboard or a pad.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "ShippedGameTest.h"
#include "app/AppGameHost.h"
#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/ScreenState.h"
#include "foundation/AppTimer.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

constexpr double kStep = 0.02;

class PlayInputTest : public ShippedGameTest {
 protected:
  // One frame as the application's loop runs it: every waiting message, then the frame.
  void Frame(double step = kStep) {
    WindowMessage m;
    while (app->GetWindow()->PeekMessage(&m) && m.message != WM_QUIT) app->GetWindow()->DispatchMessage(m);
    ClockAdvance(step);
    ASSERT_EQ(app->RenderFrame(), S_OK);
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  // Frames of the given step until the condition holds; false when it did not within the frames given.
  bool Until(const std::function<bool()>& done, int frames, double step = kStep) {
    for (int k = 0; k < frames && !done(); ++k) Frame(step);
    return done();
  }
  // A key pressed and let go between two frames.
  void Tap(int vk) {
    PushKeyEvent(vk, true);
    PushKeyEvent(vk, false);
    Frame();
  }
  void Hold(int vk, bool down) {
    PushKeyEvent(vk, down);
    Frame();
  }
  void Pad(int vk, bool down) {
    ASSERT_TRUE(SetVirtualPadButton(vk, down));
    Frame();
  }

  // The main-menu button with the action, as it shows highlighted.
  bool MenuHighlights(const char* action) {
    const CMenu& menu = gp_Game->Menu();
    for (int i = 0; i < menu.buttonCount; ++i)
      if (strcmp(menu.buttons[i].action, action) == 0) return menu.buttons[i].hover != 0;
    return false;
  }
  // A tap of a key, or of a pad button (VK_GAMEPAD_*) pressed and let go over two frames.
  void Press(int code) {
    if (!IsGamepadKey(code)) return Tap(code);
    Pad(code, true);
    Pad(code, false);
  }
  // From the logo to a running first mission: down moves down the menu until START GAME lights up,
  // confirm chooses it and leaves the instructions picture.
  void PlayFirstMission(int down, int confirm) {
    // The logos fade in for 1.5 s: waited for in long steps.
    ASSERT_TRUE(Until([] { return g_screenState == SCREEN_MAIN_MENU; }, 40, 0.1)) << g_screenState;
    Frame();
    for (int k = 0; k < 8 && !MenuHighlights("procStart"); ++k) Press(down);
    ASSERT_TRUE(MenuHighlights("procStart"));
    Press(confirm);
    ASSERT_TRUE(Until([] { return g_screenState == SCREEN_INSTRUCTIONS; }, 20)) << g_screenState;
    Press(confirm);
    ASSERT_EQ(g_screenState, SCREEN_GAME);
    Frames(3);
    ASSERT_EQ(gp_Game->Mode(), GM_RUNNING);
  }
  const CVisualObject* Hero() const { return gp_Game->ActiveObject(0); }
  int Shots() const { return gp_Game->Record().shotsFired; }
};

TEST_F(PlayInputTest, KeysAloneGoFromTheLogoIntoAMissionAndBackToTheMenu) {
  PlayFirstMission(VK_DOWN, VK_RETURN);
  const float z = Hero()->Position.z;
  Frames(20);
  EXPECT_GT(Hero()->Position.z, z + 5.0f) << "the mission runs";

  Tap(VK_ESCAPE);
  ASSERT_EQ(g_screenState, SCREEN_PAUSE);
  Tap(VK_DOWN);
  EXPECT_EQ(g_pauseList.selected, 1);
  Tap(VK_RETURN);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU) << "a score of 0 enters no table";
  EXPECT_STREQ(LastStartedMusic(), kMenuMusic);
  const std::string log = ReadTextFile("applog.htm");
  EXPECT_NE(log.find("playLevel(1)"), std::string::npos);
  EXPECT_NE(log.find("Pause mode: ON"), std::string::npos);
}

class ReboundFireTest : public PlayInputTest {
 protected:
  void Configure() override {
    WriteSetting("CONTROLS", "BindingsVersion", "2");
    WriteSetting("CONTROLS", "Primary", "70");
  }
};

TEST_F(ReboundFireTest, OnlyTheKeyConfigIniNamesFires) {
  EXPECT_EQ(g_keyBindings[ACTION_PRIMARY].codes[BIND_KEY], 'F');
  PlayFirstMission(VK_DOWN, VK_RETURN);
  Hold(VK_CONTROL, true);
  Frames(25);
  Hold(VK_CONTROL, false);
  EXPECT_EQ(Shots(), 0) << "Ctrl fires no more";
  Hold('F', true);
  Frames(25);
  Hold('F', false);
  EXPECT_GE(Shots(), 3) << "the gun fires 6 times a second";
  // One tap between two frames is one shot.
  Frames(10);
  const int before = Shots();
  Tap('F');
  EXPECT_EQ(Shots(), before + 1);
}

TEST_F(PlayInputTest, APadPluggedInWhileTheGameRunsPlaysIt) {
  Frames(2);
  ASSERT_TRUE(AttachVirtualPad());
  Frames(2);
  ASSERT_EQ(app->GetWindow()->PadCount(), 1);
  EXPECT_NE(ReadTextFile("applog.htm").find("Gamepad connected"), std::string::npos);

  // The d-pad moves down the menu and A confirms, the menu and the instructions alike.
  PlayFirstMission(VK_GAMEPAD_DPAD_DOWN, VK_GAMEPAD_A);

  // The left stick steers: pushed left, the hero goes left.
  const float x = Hero()->Position.x;
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_LEFTX, -32768));
  Frames(15);
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_LEFTX, 0));
  Frames(3);
  EXPECT_LT(Hero()->Position.x, x - 20.0f);

  // A fires, and so does the right trigger.
  // The gun fires 6 times a second: 0.6 s held gives 4 shots.
  Pad(VK_GAMEPAD_A, true);
  Frames(30);
  Pad(VK_GAMEPAD_A, false);
  const int byA = Shots();
  EXPECT_GE(byA, 3);
  Frames(10);
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_TRIGGERRIGHT, 32767));
  Frames(30);
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_TRIGGERRIGHT, 0));
  Frame();
  EXPECT_GE(Shots(), byA + 3);

  // Start pauses and Start resumes.
  Press(VK_GAMEPAD_MENU);
  ASSERT_EQ(g_screenState, SCREEN_PAUSE);
  Press(VK_GAMEPAD_MENU);
  ASSERT_EQ(g_screenState, SCREEN_GAME);
  Frames(2);
  EXPECT_EQ(g_screenState, SCREEN_GAME) << "the press that resumed does not pause again";

  // The game's rumble reaches the pad; pulling the pad out pauses the mission.
  g_AppGameHost.Rumble(kBulletRumble, kBulletRumbleSeconds);
  EXPECT_EQ(VirtualPadRumbleCount(), 1);
  DetachVirtualPad();
  Frames(2);
  EXPECT_EQ(g_screenState, SCREEN_PAUSE);
  EXPECT_EQ(app->GetWindow()->PadCount(), 0);
}

}  // namespace
