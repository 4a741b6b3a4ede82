#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AppTestSupport.h"
#include "app/CMyD3DApplication.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "foundation/AppTimer.h"
#include "foundation/Settings.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    ClockUseVirtual();
    ResetAppTimerState();
  }
  void TearDown() override {
    ReleaseMouseDevice();
    ClockUseReal();
  }
  ScopedDataDir dir;
  CMyD3DApplication app;
};

TEST_F(ApplicationTest, ConstructionStartsAFreshLogAndSetsTheGameValues) {
  std::string log = ReadTextFile("applog.htm");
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
  app.Pause(true);
  ClockAdvance(1.0);
  EXPECT_NEAR(AppTimer(TIME_APP), 2.5f, 1e-4);
  app.Pause(false);
  EXPECT_TRUE(app.ready);
}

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
  app.HandleMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_FALSE(app.active);
  app.HandleMessage(w, WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_TRUE(app.active);
  app.ready = true;
  app.HandleMessage(w, WM_ENTERMENULOOP, 0, 0);
  EXPECT_FALSE(app.ready);
  app.HandleMessage(w, WM_EXITMENULOOP, 0, 0);
  EXPECT_TRUE(app.ready);
  EXPECT_EQ(app.HandleMessage(w, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  EXPECT_EQ(app.HandleMessage(w, WM_POWERBROADCAST, 0, 0), 1);
  EXPECT_EQ(app.HandleMessage(w, WM_POWERBROADCAST, 7, 0), 1);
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
  a.modes = modes;
  a.deviceCaps[0] = {true, true, true};
  a.deviceCaps[1] = {false, false, true};
  return a;
}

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
  EXPECT_EQ(dev->currentMode, 1);  // 640 x 480 R5G6B5
  EXPECT_TRUE(dev->windowed);
  EXPECT_TRUE(app.windowed);

  app.SelectConfiguredMode();
  ASSERT_EQ(app.modeTextCount, 5);
  const char* texts[] = {"800 x 600 - 16 bit", "640 x 480 - 16 bit", "800 x 600 - 16 bit",
                         "640 x 480 - 32 bit", "1024 x 768 - 32 bit"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(app.modeTexts[i], texts[i]) << i;

  // Without transform and lighting: software vertex processing.
  a.deviceCaps[0] = {false, false, true};
  ASSERT_EQ(app.EnumerateDevicesFrom(&a, 1), S_OK);
  EXPECT_EQ(app.CurrentDevice()->modes[0].behaviour, kBehaviourSoftware);
}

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
    ASSERT_EQ(app.EnumerateDevicesFrom(&a, 1), S_OK);
    WriteTextFile("config.ini", std::string("[VIDEO]\nMode=") + c.mode + "\n");
    app.windowed = false;
    app.SelectConfiguredMode();
    EXPECT_EQ(app.CurrentDevice()->currentMode, c.current) << c.mode;
    // A match takes the application's windowed choice (full screen).
    EXPECT_EQ(app.CurrentDevice()->windowed, c.current == 2) << c.mode;
  }
}

TEST_F(ApplicationTest, EnumerationFailures) {
  AdapterSource tiny = MakeAdapter({{320, 240, FMT_X8R8G8B8}, {512, 384, FMT_R5G6B5}});
  EXPECT_EQ(app.EnumerateDevicesFrom(&tiny, 1), D3DAPPERR_NOCOMPATIBLEDEVICES);
  EXPECT_EQ(app.EnumerateDevicesFrom(nullptr, 0), D3DAPPERR_NOCOMPATIBLEDEVICES);

  AdapterSource noWindow = MakeAdapter({{800, 600, FMT_X8R8G8B8}});
  noWindow.deviceCaps[0].canRenderWindowed = false;
  noWindow.deviceCaps[1].canRenderWindowed = false;
  EXPECT_EQ(app.EnumerateDevicesFrom(&noWindow, 1), D3DAPPERR_NOWINDOWABLEDEVICES);

  // Only the reference device can run: it is chosen, with a warning saying why.
  AdapterSource refOnly = MakeAdapter({{800, 600, FMT_X8R8G8B8}});
  refOnly.deviceCaps[0].canRenderWindowed = false;
  ASSERT_EQ(app.EnumerateDevicesFrom(&refOnly, 1), S_OK);
  EXPECT_EQ(app.CurrentDevice()->deviceType, kDeviceReference);
  std::string log = ReadTextFile("applog.htm");
  EXPECT_NE(log.find("cannot\nrender into a window."), std::string::npos);
  EXPECT_NE(log.find("Switching to the reference rasterizer"), std::string::npos);
}

TEST(DisplayErrors, TextsOfTheTableAndTheirKinds) {
  char text[1024];
  CD3DApplication::DisplayErrorText(D3DAPPERR_NOCOMPATIBLEDEVICES, MSGERR_APPMUSTEXIT, text, sizeof text);
  EXPECT_STREQ(text, "Could not find any compatible Direct3D\ndevices.\n\nThis sample will now exit.");
  CD3DApplication::DisplayErrorText(D3DAPPERR_RESIZEFAILED, 0, text, sizeof text);
  EXPECT_STREQ(text, "Could not reset the Direct3D device.");
  CD3DApplication::DisplayErrorText(E_OUTOFMEMORY, 0, text, sizeof text);
  EXPECT_STREQ(text, "Not enough memory.");
  CD3DApplication::DisplayErrorText(DEVERR_OUTOFVIDEOMEMORY, 0, text, sizeof text);
  EXPECT_STREQ(text, "Not enough video memory.");
  CD3DApplication::DisplayErrorText(E_FAIL, MSGWARN_SWITCHEDTOREF, text, sizeof text);
  EXPECT_STREQ(
      text,
      "Generic application error. Enable\ndebug output for detailed information.\n\nSwitching to the "
      "reference rasterizer,\na software device that implements the entire\nDirect3D feature set, but "
      "runs very slowly.");
}

}  // namespace
