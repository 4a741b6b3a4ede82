/*
 * Checks the application object in-process: pausing, window messages, the choice of display mode
 * and the texts for display errors. The fixture gives each of its tests a current directory of its
 * own, so the bare names applog.htm and config.ini mean that test's files, and a virtual clock
 * that moves by ClockAdvance. Messages go straight to HandleMessage, and display hardware is
 * described by AdapterSource values handed to EnumerateDevicesFrom. Results are read from public
 * fields, from globals and from the log. Globals such as g_screenState and g_showFps outlive a
 * test, so a test that depends on one sets it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AppTestSupport.h"
#include "app/AppGameHost.h"
#include "app/CMyD3DApplication.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "foundation/AppTimer.h"
#include "foundation/Settings.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/support/TestGame.h"

namespace {

// The members are built before SetUp runs, so the constructor of app has already written its log
// when the clock becomes virtual and the timer state is reset.
class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    ClockUseVirtual();
    ResetAppTimerState();
  }
  // The mouse device is reached through a global, not through app. Releasing it here keeps a test
  // that ends without WM_CLOSE from handing its device to the next one.
  void TearDown() override {
    ReleaseMouseDevice();
    ClockUseReal();
  }
  // Must stay declared before app: the application's constructor writes applog.htm into the
  // current directory, which dir has to set first. Destruction runs the other way round, so app is
  // gone before the directory is removed.
  ScopedDataDir dir;
  CMyD3DApplication app;
};

TEST_F(ApplicationTest, ConstructionStartsAFreshLogAndSetsTheGameValues) {
  std::string log = ReadTextFile("applog.htm");
  // Position 0 matters: the row of 74 asterisks has to be the very start of the file, with nothing
  // of an earlier session before it.
  EXPECT_EQ(log.find(std::string(74, '*') + "<BR>"), 0u);
  EXPECT_NE(log.find("*** SESSION STARTED ***"), std::string::npos);
  EXPECT_STREQ(app.windowTitle, "Kelvaran");
  EXPECT_EQ(app.creationWidth, 1024u);
  EXPECT_EQ(app.creationHeight, 768u);
  EXPECT_TRUE(app.useDepthBuffer);
  EXPECT_EQ(app.minDepthBits, 15u);
  EXPECT_FALSE(app.showCursorFullscreen);
  EXPECT_TRUE(g_cheatKeysEnabled);
  EXPECT_EQ(gp_App, &app);
}

// Pause keeps a count. The first Pause(true) clears ready and stops the timer, and only the
// Pause(false) that brings the count back to 0 undoes both. In numbers: 1.0 s run, 2.0 + 2.0 s
// pass while paused and the timer still reads 1.0, then 0.5 s more give 1.5.
TEST_F(ApplicationTest, PauseIsCountedAndStopsTheTimerOnce) {
  app.ready = true;
  AppTimer(TIME_RESET);
  ClockAdvance(1.0);
  EXPECT_NEAR(AppTimer(TIME_APP), 1.0f, 1e-4);

  app.Pause(true);
  EXPECT_EQ(app.PauseCount(), 1);
  EXPECT_FALSE(app.ready);
  ClockAdvance(2.0);
  app.Pause(true);  // nested: the timer stays stopped where it was
  EXPECT_EQ(app.PauseCount(), 2);
  ClockAdvance(2.0);
  EXPECT_NEAR(AppTimer(TIME_APP), 1.0f, 1e-4);
  // This takes the count from 2 to 1 only, so the application stays paused.
  app.Pause(false);
  EXPECT_FALSE(app.ready);
  EXPECT_NEAR(AppTimer(TIME_APP), 1.0f, 1e-4);
  app.Pause(false);
  EXPECT_TRUE(app.ready);
  EXPECT_EQ(app.PauseCount(), 0);
  // Application time goes on from the frozen value, without a jump.
  EXPECT_NEAR(AppTimer(TIME_APP), 1.0f, 1e-4);
  ClockAdvance(0.5);
  EXPECT_NEAR(AppTimer(TIME_APP), 1.5f, 1e-4);

  // Without frame moving the timer is left alone.
  app.frameMoving = false;
  // The timer read 1.5 before this pause and one second passes during it. The expected 2.5 shows
  // that the pause did not stop the timer, while ready is still cleared and given back by the
  // count.
  app.Pause(true);
  ClockAdvance(1.0);
  EXPECT_NEAR(AppTimer(TIME_APP), 2.5f, 1e-4);
  app.Pause(false);
  EXPECT_TRUE(app.ready);
}

// HandleMessage is given the key directly, and the flags are set by hand since no device is
// created here. The line goes on, stays on for another key, then goes off.
TEST_F(ApplicationTest, F1TogglesTheFrameRateLineOnlyWhileActiveAndReady) {
  ASSERT_TRUE(app.CreateAppWindow());
  Window* w = app.GetWindow();
  g_showFps = false;
  g_screenState = SCREEN_MAIN_MENU;
  app.active = app.ready = true;
  app.HandleMessage(w, WM_KEYDOWN, VK_F1, 0);
  EXPECT_TRUE(g_showFps);
  app.HandleMessage(w, WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(g_showFps);
  g_screenState = SCREEN_GAME;  // in every screen, the game's too
  app.HandleMessage(w, WM_KEYDOWN, VK_F1, 0);
  EXPECT_FALSE(g_showFps);
  // The line is off at this point, so a key that slipped past either the ready or the active
  // condition would turn it on and be seen.
  app.ready = false;  // paused: no key handling
  app.HandleMessage(w, WM_KEYDOWN, VK_F1, 0);
  EXPECT_FALSE(g_showFps);
  app.ready = true;
  app.active = false;
  app.HandleMessage(w, WM_KEYDOWN, VK_F1, 0);
  EXPECT_FALSE(g_showFps);
}

TEST_F(ApplicationTest, WindowMessagesOfTheBaseTable) {
  ASSERT_TRUE(app.CreateAppWindow());
  Window* w = app.GetWindow();
  app.active = true;
  // Minimizing clears active and restoring sets it again.
  app.HandleMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_FALSE(app.active);
  app.HandleMessage(w, WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_TRUE(app.active);
  app.ready = true;
  // The menu loop has the effect of a Pause(true) and Pause(false) pair: ready goes away on entry
  // and comes back on exit.
  app.HandleMessage(w, WM_ENTERMENULOOP, 0, 0);
  EXPECT_FALSE(app.ready);
  app.HandleMessage(w, WM_EXITMENULOOP, 0, 0);
  EXPECT_TRUE(app.ready);
  EXPECT_EQ(app.HandleMessage(w, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  EXPECT_EQ(app.HandleMessage(w, WM_POWERBROADCAST, 0, 0), 1);
  EXPECT_EQ(app.HandleMessage(w, WM_POWERBROADCAST, 7, 0), 1);
  // Only the flag changes, no display is switched. That is enough for the two handlers below to
  // answer as in full screen.
  app.windowed = false;
  EXPECT_EQ(app.HandleMessage(w, WM_NCHITTEST, 0, 0), 1);
  EXPECT_EQ(app.HandleMessage(w, WM_SYSCOMMAND, 0xF010, 0), 1);  // no moving in full screen
  std::string log = ReadTextFile("applog.htm");
  EXPECT_NE(log.find("DirectInput initialized OK."), std::string::npos);
  EXPECT_NE(log.find("WM_SIZE command"), std::string::npos);

  // A close request cleans up, logs the end of the session and quits with 0.
  app.HandleMessage(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(app.active);
  EXPECT_FALSE(app.ready);
  EXPECT_TRUE(w->QuitPosted());
  EXPECT_EQ(w->QuitCode(), 0);
  log = ReadTextFile("applog.htm");
  const size_t free = log.find("FreeDirectInput()"),
               url = log.find("FinalCleanup(): Opening URL if defined...");
  const size_t end = log.find("*** Session finished ***");
  // One check covers all three positions. A missing text gives npos, the largest value, so once
  // end is known to be found, url < end proves url was found and free < url proves the same for
  // free.
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(free, url);
  EXPECT_LT(url, end);
  EXPECT_EQ(GetMouseDevice(), nullptr);
}

// Adapters as a test describes them.
AdapterSource MakeAdapter(std::initializer_list<ModeInfo> modes,
                          ModeInfo desktop = {1024, 768, FMT_X8R8G8B8}) {
  AdapterSource a;
  snprintf(a.description, sizeof a.description, "%s", "test display");
  a.desktopMode = desktop;
  // The modes stay in the order the test lists them, so any sorting seen later was done by the
  // enumeration.
  a.modes = modes;
  // Index 0 describes the hardware device and index 1 the reference device. Tests switch single
  // capabilities off to force another choice.
  a.deviceCaps[0] = {true, true, true};
  a.deviceCaps[1] = {false, false, true};
  return a;
}

// Six modes go in, unsorted, and five come out: 320 x 200 is too small. They are grouped by
// format, and within a format the smaller size comes first, as in 640 x 480 before 800 x 600 for
// R5G6B5.
TEST_F(ApplicationTest, EnumerationSortsModesAndChoosesBehaviourDepthAndStartMode) {
  AdapterSource a = MakeAdapter({{1024, 768, FMT_X8R8G8B8},
                                 {640, 480, FMT_X8R8G8B8},
                                 {800, 600, FMT_R5G6B5},
                                 {800, 600, FMT_X1R5G5B5},
                                 {640, 480, FMT_R5G6B5},
                                 {320, 200, FMT_R5G6B5}});
  ASSERT_EQ(app.EnumerateDevicesFrom(&a, 1), S_OK);
  D3DDeviceInfo* dev = app.CurrentDevice();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->deviceType, kDeviceHardware);
  ASSERT_EQ(dev->modeCount, 5);
  // Hardware vertex processing is refused, pure or not: mixed it is. The
  // depth buffer is the first format that 15 bits without stencil allow.
  for (int i = 0; i < dev->modeCount; ++i) {
    EXPECT_EQ(dev->modes[i].behaviour, kBehaviourMixed);
    EXPECT_EQ(dev->modes[i].depthStencilFormat, FMT_D16);
  }
  EXPECT_EQ(dev->modes[0].format, FMT_X1R5G5B5);
  // Mode 3 is 640 x 480 as well, but with 32 bits; the 16-bit one is the start mode.
  EXPECT_EQ(dev->currentMode, 1);  // 640 x 480 R5G6B5
  EXPECT_TRUE(dev->windowed);
  EXPECT_TRUE(app.windowed);

  app.SelectConfiguredMode();
  ASSERT_EQ(app.modeTextCount, 5);
  // Texts stand at the index of their mode. Both 16-bit formats are named by depth alone, which is
  // why "800 x 600 - 16 bit" appears twice, for modes 0 and 2.
  const char* texts[] = {"800 x 600 - 16 bit", "640 x 480 - 16 bit", "800 x 600 - 16 bit",
                         "640 x 480 - 32 bit", "1024 x 768 - 32 bit"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(app.modeTexts[i], texts[i]) << i;

  // Without transform and lighting: software vertex processing.
  a.deviceCaps[0] = {false, false, true};
  ASSERT_EQ(app.EnumerateDevicesFrom(&a, 1), S_OK);
  EXPECT_EQ(app.CurrentDevice()->modes[0].behaviour, kBehaviourSoftware);
}

// The configured text is compared with the mode texts exactly, including case. After sorting,
// modes 0 and 1 are the two 800 x 600 ones, 2 is 640 x 480 and 3 is 1024 x 768, which gives the
// indices in the table.
TEST_F(ApplicationTest, ConfiguredModeSelectionAndItsMisses) {
  AdapterSource a = MakeAdapter({{800, 600, FMT_R5G6B5},
                                 {800, 600, FMT_X1R5G5B5},
                                 {1024, 768, FMT_X8R8G8B8},
                                 {640, 480, FMT_X8R8G8B8}});
  struct Case {
    const char* mode;
    int current;
  } cases[] = {
      {"1024 x 768 - 32 bit", 3},
      {"800 x 600 - 16 bit", 1},   // listed twice: the later mode is used
      {"1024 x 768 - 32 Bit", 2},  // matches nothing: the start mode (the last 640 x 480) stays
      {"", 2},
  };
  for (const Case& c : cases) {
    // Enumerating again for each case puts back the start mode and the device's windowed flag, so
    // a match in one case cannot pass for the result of the next.
    ASSERT_EQ(app.EnumerateDevicesFrom(&a, 1), S_OK);
    WriteTextFile("config.ini", std::string("[VIDEO]\nMode=") + c.mode + "\n");
    ReloadSettingFiles();  // written behind the held settings' back
    // The device starts windowed, so setting the opposite here lets the windowed check below tell
    // a match from a miss.
    app.windowed = false;
    app.SelectConfiguredMode();
    EXPECT_EQ(app.CurrentDevice()->currentMode, c.current) << c.mode;
    // A match takes the application's windowed choice (full screen).
    EXPECT_EQ(app.CurrentDevice()->windowed, c.current == 2) << c.mode;
  }
}

// 1280 x 1024 is listed with 16 and with 32 bits. A search by size alone could stop at the 16-bit
// mode, so the depth is checked too.
TEST_F(ApplicationTest, TheDesktopsModeIsFoundAtItsOwnDepth) {
  AdapterSource a = MakeAdapter({{640, 480, FMT_R5G6B5},
                                 {1280, 1024, FMT_R5G6B5},
                                 {1280, 1024, FMT_X8R8G8B8},
                                 {1920, 1080, FMT_X8R8G8B8}},
                                {1280, 1024, FMT_X8R8G8B8});
  ASSERT_EQ(app.EnumerateDevicesFrom(&a, 1), S_OK);
  app.SelectConfiguredMode();
  ASSERT_TRUE(app.SelectDesktopMode());
  const DeviceMode& m = app.CurrentDevice()->modes[app.CurrentDevice()->currentMode];
  EXPECT_EQ(m.width, 1280u);
  EXPECT_EQ(m.height, 1024u);
  EXPECT_EQ(FormatColourDepth(m.format), 32);
  // A desktop no mode matches leaves the choice alone.
  AdapterSource odd = MakeAdapter({{800, 600, FMT_X8R8G8B8}}, {1366, 768, FMT_X8R8G8B8});
  ASSERT_EQ(app.EnumerateDevicesFrom(&odd, 1), S_OK);
  EXPECT_FALSE(app.SelectDesktopMode());
  // With no 640 x 480 in the list the start mode is the first one, and the failed search leaves
  // it.
  EXPECT_EQ(app.CurrentDevice()->currentMode, 0);
}

TEST_F(ApplicationTest, EnumerationFailures) {
  AdapterSource tiny = MakeAdapter({{320, 240, FMT_X8R8G8B8}, {512, 384, FMT_R5G6B5}});
  // Both modes lie below the accepted size, so no mode remains. Having no adapter at all ends with
  // the same code.
  EXPECT_EQ(app.EnumerateDevicesFrom(&tiny, 1), D3DAPPERR_NOCOMPATIBLEDEVICES);
  EXPECT_EQ(app.EnumerateDevicesFrom(nullptr, 0), D3DAPPERR_NOCOMPATIBLEDEVICES);

  AdapterSource noWindow = MakeAdapter({{800, 600, FMT_X8R8G8B8}});
  // The mode is fine here; what is refused is that neither device can draw in a window, and this
  // has a code of its own.
  noWindow.deviceCaps[0].canRenderWindowed = false;
  noWindow.deviceCaps[1].canRenderWindowed = false;
  EXPECT_EQ(app.EnumerateDevicesFrom(&noWindow, 1), D3DAPPERR_NOWINDOWABLEDEVICES);

  // Only the reference device can run: it is chosen, with a warning saying why.
  AdapterSource refOnly = MakeAdapter({{800, 600, FMT_X8R8G8B8}});
  refOnly.deviceCaps[0].canRenderWindowed = false;
  ASSERT_EQ(app.EnumerateDevicesFrom(&refOnly, 1), S_OK);
  EXPECT_EQ(app.CurrentDevice()->deviceType, kDeviceReference);
  std::string log = ReadTextFile("applog.htm");
  EXPECT_NE(log.find("could not draw the game with OpenGL 3.3 in hardware."), std::string::npos);
  EXPECT_NE(log.find("Switching to Mesa's software renderer"), std::string::npos);
}

// DisplayErrorText is static, so no application or fixture is needed. The kind decides the ending:
// MSGERR_APPMUSTEXIT adds the exit line, MSGWARN_SWITCHEDTOREF the sentence on the software
// renderer, and 0 nothing.
TEST(DisplayErrors, TextsNameWhatThisProgramNeedsAndNoOtherSystem) {
  const struct {
    HRESULT code;
    int kind;
    const char* expected;
  } cases[] = {
      {D3DAPPERR_NODIRECT3D, MSGERR_APPMUSTEXIT,
       "Kelvaran could not open a display.\nIt needs a graphical desktop (X11 or Wayland):\n"
       "check that DISPLAY or WAYLAND_DISPLAY is set.\n\nKelvaran will now exit."},
      {DEVERR_NOTAVAILABLE, MSGERR_APPMUSTEXIT,
       "Kelvaran needs OpenGL 3.3 (core profile), which this\nsystem's graphics driver does not offer.\n"
       "Updating the driver (Mesa 10.0 or later) helps.\n\nKelvaran will now exit."},
      {E_OUTOFMEMORY, 0, "Not enough memory."},
      {DEVERR_OUTOFVIDEOMEMORY, 0, "Not enough video memory."},
      {E_FAIL, MSGWARN_SWITCHEDTOREF,
       "The graphics device failed. The session log\n(applog.htm) says more.\n\nSwitching to Mesa's "
       "software renderer, which draws\nthe whole game, but slowly."},
  };
  char text[1024];
  for (const auto& c : cases) {
    CD3DApplication::DisplayErrorText(c.code, c.kind, text, sizeof text);
    EXPECT_STREQ(text, c.expected);
  }
  // No text of the table speaks of another platform's libraries.
  for (uint32_t code = 0x82000001u; code <= 0x8200000Cu; ++code) {
    CD3DApplication::DisplayErrorText(static_cast<HRESULT>(code), MSGERR_APPMUSTEXIT, text, sizeof text);
    for (const char* word : {"Direct3D", "DirectX", "D3D", "sample", "DLL"})
      EXPECT_EQ(strstr(text, word), nullptr) << word << " in " << text;
  }
}

}  // namespace

namespace {

// The pause needs both the game screen and a running mission, so the test sets both. TestGame
// supplies the game whose mode is looked at.
TEST_F(ApplicationTest, LosingTheFocusPausesARunningMissionInAWindowToo) {
  ASSERT_TRUE(app.CreateAppWindow());
  TestGame game(&g_AppGameHost);
  app.windowed = true;
  app.active = app.ready = true;
  g_screenState = SCREEN_GAME;
  game.gameMode = GM_RUNNING;
  app.HandleMessage(app.GetWindow(), WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(g_screenState, SCREEN_PAUSE);
  // Outside a running mission the focus changes nothing.
  g_screenState = SCREEN_MAIN_MENU;
  app.HandleMessage(app.GetWindow(), WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
}

TEST_F(ApplicationTest, ASecondCloseRunsNoSecondCleanUp) {
  ASSERT_TRUE(app.CreateAppWindow());
  // The window's close and the session's quit both arrive as close messages.
  app.HandleMessage(app.GetWindow(), WM_CLOSE, 0, 0);
  app.HandleMessage(app.GetWindow(), WM_CLOSE, 0, 0);
  const std::string log = ReadTextFile("applog.htm");
  // Searching on from first + 1 finds a second entry if the clean-up ran twice.
  const size_t first = log.find("*** Session finished ***");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("*** Session finished ***", first + 1), std::string::npos);
}

}  // namespace
