// The application created in-process on the headless device: frames, resets
// and the device-object steps with their log lines.
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "foundation/AppTimer.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "media/CSystemFont.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

// The search goes on one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each test starts with an application that has passed Create, with its window, device and menu,
// and with time standing still until the test moves the clock.
class FrameLoopTest : public testing::Test {
 protected:
  // The order counts: the clock is virtual before the application exists, and config.ini and the
  // menu file are in place before it is built and created.
  void SetUp() override {
    ClockUseVirtual();
    ResetAppTimerState();
    WriteTextFile("config.ini", "[VIDEO]\nMode=1024 x 768 - 32 bit\n");
    // A main menu of two buttons; on 1024 x 768 "Options" spans x 384..640, y 168..216 and
    // "Quit" y 360..408.
    std::filesystem::create_directories("Menu");
    // Sizes and centres are fractions of the screen. For "Options" 0.25 of 1024 is a width of 256
    // around x 512, and 0.0625 of 768 is a height of 48 around y 192.
    WriteTextFile(
        "Menu/menu-main.xml",
        "<?xml version=\"1.0\"?>\n<Screen xc=\"0.5\" yc=\"0.5\" width=\"1.0\" height=\"1.0\">\n"
        "  <Button name=\"b1\" text=\"Options\" xc=\"0.5\" yc=\"0.25\" width=\"0.25\" height=\"0.0625\" "
        "action=\"procOptions\"/>\n"
        "  <Button name=\"b2\" text=\"Quit\" xc=\"0.5\" yc=\"0.5\" width=\"0.25\" height=\"0.0625\" "
        "action=\"procExit\"/>\n</Screen>\n");
    RunOptions options;
    options.windowed = true;
    app = std::make_unique<CMyD3DApplication>();
    app->SetRunOptions(options, {});
    // A failed assertion here skips the test body, but TearDown still runs, so that has to cope
    // with a half-made application.
    ASSERT_EQ(app->Create(nullptr), S_OK) << ReadTextFile("applog.htm");
  }
  void TearDown() override {
    // Closes the window only if it is still there; the Run test, for one, has already ended with
    // its window gone.
    if (app && app->GetWindow() && app->GetWindow()->IsCreated())
      app->HandleMessage(app->GetWindow(), WM_CLOSE, 0, 0);
    app.reset();
    ClockUseReal();
  }
  // Declared before app so that it is destroyed after it: the current directory must exist as long
  // as the application may write its log.
  ScopedDataDir dir;
  // A pointer, because construction has to wait until SetUp has written the files.
  std::unique_ptr<CMyD3DApplication> app;
};

TEST_F(FrameLoopTest, CreateGivesAReadyWindowedDeviceOfTheCreationSize) {
  EXPECT_TRUE(app->active);
  EXPECT_TRUE(app->ready);
  EXPECT_TRUE(app->windowed);
  EXPECT_EQ(app->backBufferWidth, 1024u);
  EXPECT_EQ(app->backBufferHeight, 768u);
  EXPECT_FLOAT_EQ(app->aspectRatio, 1024.0f / 768.0f);
  ASSERT_NE(app->GetDevice(), nullptr);
  EXPECT_EQ(app->GetDevice()->GetRenderState(RS_ALPHAREF), 4u);
  EXPECT_EQ(app->GetDevice()->GetRenderState(RS_ALPHAFUNC), static_cast<uint32_t>(CMP_GREATEREQUAL));
  EXPECT_EQ(app->GetDevice()->GetTextureStageState(1, TSS_MINFILTER),
            static_cast<uint32_t>(TEXF_ANISOTROPIC));
  EXPECT_EQ(app->FirstRestoreMarker(), app->GetWindow());
  EXPECT_NE(gp_SystemFont, nullptr);
  const std::string log = ReadTextFile("applog.htm");
  // The mouse device comes before the first restore of device objects, and the graphics card is
  // logged before that restore finishes.
  EXPECT_LT(log.find("DirectInput initialized OK."), log.find(" : RestoreDeviceObjects(): STARTED"));
  EXPECT_LT(log.find("Graphics card: '"), log.find("RestoreDeviceObjects(): FINISHED"));
  EXPECT_NE(log.find("Video Mode: '1024 x 768 - 32 bit'"), std::string::npos);
}

TEST_F(FrameLoopTest, AFrameWithoutElapsedTimeIsSkipped) {
  // Reading the elapsed time starts a new interval. Without this the time since the last reading
  // could count as elapsed, and the frame would not be skipped.
  AppTimer(TIME_ELAPSED);
  EXPECT_EQ(app->RenderFrame(), S_OK);
  EXPECT_EQ(app->PresentedFrames(), 0);  // the virtual clock did not move
  ClockAdvance(0.02);
  EXPECT_EQ(app->RenderFrame(), S_OK);
  EXPECT_EQ(app->PresentedFrames(), 1);
  EXPECT_NEAR(app->elapsedTime, 0.02f, 1e-5);
  // Without frame moving the frame is drawn but not updated.
  app->frameMoving = false;
  // Frame moving is off from here on, so appTime must keep this value although 0.02 s pass and a
  // second frame is presented.
  const float before = app->appTime;
  ClockAdvance(0.02);
  EXPECT_EQ(app->RenderFrame(), S_OK);
  EXPECT_EQ(app->PresentedFrames(), 2);
  EXPECT_FLOAT_EQ(app->appTime, before);
}

// Create has already restored the device objects once. One reset therefore gives one invalidation
// and a second restore, while the graphics card line stays single because it belongs to the first
// restore only.
TEST_F(FrameLoopTest, ResetInvalidatesAndRestoresAndTheFirstRestoreStepsRunOnce) {
  ASSERT_EQ(app->ResetDisplay(), S_OK);
  EXPECT_NE(gp_SystemFont, nullptr);
  std::string log = ReadTextFile("applog.htm");
  EXPECT_EQ(Count(log, "Invalidate Device Objects..."), 1u);
  EXPECT_EQ(Count(log, " : RestoreDeviceObjects(): STARTED"), 2u);
  EXPECT_EQ(Count(log, "Graphics card: '"), 1u);
  EXPECT_LT(log.find("Invalidate Device Objects..."), log.rfind(" : RestoreDeviceObjects(): STARTED"));

  // With frame moving off, a reset draws exactly one updated frame.
  app->frameMoving = false;
  ASSERT_EQ(app->ResetDisplay(), S_OK);
  EXPECT_TRUE(app->singleStep);
  // A frame without elapsed time is skipped, so the clock has to move before the single step can
  // be used up.
  ClockAdvance(0.5);
  EXPECT_EQ(app->RenderFrame(), S_OK);
  EXPECT_FALSE(app->singleStep);
}

// The test never moves the clock itself; the fixed step gives each frame its time, so that none is
// skipped and the limit of 5 is reached. Run also closes the window and releases the mouse device
// before it returns.
TEST_F(FrameLoopTest, RunEndsWithTheQuitCodeAfterTheFrameLimit) {
  RunOptions options;
  options.windowed = true;
  options.frames = 5;
  options.fixedStep = 0.02;
  app->SetRunOptions(options, {});
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(app->PresentedFrames(), 5);
  EXPECT_FALSE(app->GetWindow()->IsCreated());
  EXPECT_EQ(GetMouseDevice(), nullptr);
  const std::string log = ReadTextFile("applog.htm");
  EXPECT_NE(log.find("*** Session finished ***"), std::string::npos);
}

TEST_F(FrameLoopTest, MainMenuClicksRunTheirActions) {
  Window* w = app->GetWindow();
  // Places the cursor as well as sending the messages. SetCursorPos takes screen coordinates and
  // the messages carry client ones, hence the conversion.
  auto click = [&](int x, int y) {
    const WindowPoint p = w->ClientToScreen({x, y});
    w->SetCursorPos(p.x, p.y);
    app->HandleMessage(w, WM_MOUSEMOVE, 0, MakeMouseLParam(x, y));
    app->HandleMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(x, y));
  };
  ASSERT_EQ(gp_Game->Menu().buttonCount, 2);
  SwitchScreen(SCREEN_MAIN_MENU);
  click(512, 300);  // between the buttons: nothing
  EXPECT_EQ(g_screenState, SCREEN_MAIN_MENU);
  // The middle of "Options", 192 being 0.25 of 768; the click at y 384 further down is the middle
  // of "Quit".
  click(512, 192);
  EXPECT_EQ(g_screenState, SCREEN_OPTIONS);

  SwitchScreen(SCREEN_MAIN_MENU);
  WindowMessage m;
  // Empties the queue, so that a WM_CLOSE found later can only come from the click on "Quit". That
  // close is read here and not handled, so the window stays for TearDown.
  while (w->PeekMessage(&m)) {
  }
  click(512, 384);
  bool sawClose = false;
  while (w->PeekMessage(&m)) sawClose = sawClose || m.message == WM_CLOSE;
  EXPECT_TRUE(sawClose);
}

}  // namespace

namespace {

TEST_F(FrameLoopTest, AltEnterAndF11SwitchTheDisplayAndTheChoiceIsKept) {
  Window* w = app->GetWindow();
  // Alt held, then Enter: full screen at the mode (here 1024 x 768), never passed to the screens.
  PushKeyEvent(VK_MENU, true);
  // Whether Alt is held is read from the window's key state, which changes only when the pushed
  // event is pumped. The WM_KEYDOWN below tells of Enter alone.
  w->PumpEvents();
  ASSERT_TRUE(w->IsKeyDown(VK_MENU));
  EXPECT_EQ(app->HandleMessage(w, WM_KEYDOWN, VK_RETURN, 0), 0);
  EXPECT_FALSE(app->windowed);
  EXPECT_TRUE(w->IsFullscreen());
  EXPECT_NE(ReadTextFile("config.ini").find("Fullscreen=1"), std::string::npos);
  // Alt is let go first, so F11 is tested as a key by itself.
  PushKeyEvent(VK_MENU, false);
  w->PumpEvents();
  app->HandleMessage(w, WM_KEYDOWN, VK_F11, 0);
  EXPECT_TRUE(app->windowed);
  EXPECT_FALSE(w->IsFullscreen());
  EXPECT_EQ(app->backBufferWidth, 1024u);
  EXPECT_NE(ReadTextFile("config.ini").find("Fullscreen=0"), std::string::npos);
  EXPECT_EQ(app->RenderFrame(), S_OK);  // the device draws on after both switches
}

TEST_F(FrameLoopTest, F12SavesTheLastFrameIntoTheScreenshotsFolderAndSaysSo) {
  ClockAdvance(0.02);
  ASSERT_EQ(app->RenderFrame(), S_OK);
  app->HandleMessage(app->GetWindow(), WM_KEYDOWN, VK_F12, 0);
  ASSERT_TRUE(std::filesystem::exists("screenshots"));
  int shots = 0;
  std::string name;
  for (const auto& e : std::filesystem::directory_iterator("screenshots")) {
    ++shots;
    name = e.path().filename().string();
  }
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(name.rfind("kelvaran-", 0), 0u) << name;
  EXPECT_NE(std::string(app->Notice()).find("Screenshot saved: "), std::string::npos);
  EXPECT_NE(std::string(app->Notice()).find(name), std::string::npos);
  // A second in the same second gets its own name.
  app->HandleMessage(app->GetWindow(), WM_KEYDOWN, VK_F12, 0);
  shots = 0;
  for (const auto& e : std::filesystem::directory_iterator("screenshots")) shots += e.is_regular_file();
  EXPECT_EQ(shots, 2);

  // The player reads the notice in the chosen language; the log keeps its English line.
  WriteTextFile("language.ini",
                std::string("[") + g_LanguageName + "]\nScreenshot saved: %1=Foto in %1 gesichert\n");
  ReloadSettingFiles();
  app->HandleMessage(app->GetWindow(), WM_KEYDOWN, VK_F12, 0);
  const std::string notice = app->Notice();
  EXPECT_EQ(notice.rfind("Foto in ", 0), 0u) << notice;
  EXPECT_NE(notice.find("/screenshots/kelvaran-"), std::string::npos) << notice;
  EXPECT_EQ(notice.compare(notice.size() - 10, 10, " gesichert"), 0) << notice;
  EXPECT_NE(ReadTextFile("applog.htm").find("Screenshot saved: "), std::string::npos);
}

TEST_F(FrameLoopTest, TheOptionsVsyncItemSwitchesVsyncAndKeepsIt) {
  // Set before PrepareOptions, which makes the item's text from the current state.
  app->waitForRetrace = true;
  g_screenState = SCREEN_OPTIONS;
  PrepareOptions();
  EXPECT_STREQ(g_optionsChildren[OPT_VSYNC].text, "Vsync On");
  g_optionsList.selected = OPT_VSYNC;
  // Enter acts on the selected item. The new state has to show in the application, in the device's
  // present parameters, in the item's text and in config.ini.
  OptionsInput(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(app->waitForRetrace);
  EXPECT_FALSE(app->GetDevice()->GetPresentParameters().waitForRetrace);
  EXPECT_STREQ(g_optionsChildren[OPT_VSYNC].text, "Vsync Off");
  EXPECT_NE(ReadTextFile("config.ini").find("Vsync=0"), std::string::npos);
  OptionsInput(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(app->waitForRetrace);
  EXPECT_NE(ReadTextFile("config.ini").find("Vsync=1"), std::string::npos);
}

}  // namespace
