// The whole game on its shipped data, in-process on the headless device: a
// scratch directory that links the shipped media and levels (read only) and
// copies the text files, config.ini made from the shipped defaults at 640 x 480,
// and the application created windowed. A test chooses its clock and may change
// the settings before the game starts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AppTestSupport.h"
#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "foundation/AppTimer.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "platform/Clock.h"
#include "platform/Window.h"

class ShippedGameTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data = std::filesystem::path(KELVARAN_SOURCE_DIR) / "data";
    ASSERT_TRUE(std::filesystem::exists(data / "Bitmaps" / "Menu"))
        << "the build makes the game's media in " << data;
    for (const char* d : {"Bitmaps", "Models", "Sound", "Music", "Menu", "Levels"})
      std::filesystem::create_directory_symlink(data / d, d);
    for (const char* f : {"language.ini", "sound.ini"}) std::filesystem::copy_file(data / f, f);
    WriteTextFile("config.ini", ReadTextFile(data / "config-default.ini"));
    WriteSetting("VIDEO", "Mode", "640 x 480 - 32 bit");
    Configure();
    delete gp_Game;  // one left by an earlier test of this process read another directory
    ResetFrontEnd();
    if (RealClock())
      ClockUseReal();
    else
      ClockUseVirtual();
    ResetAppTimerState();
    ReleaseAllInput();
    RunOptions options;
    options.windowed = true;
    app = std::make_unique<CMyD3DApplication>();
    app->creationWidth = 640;  // a small window draws quickly on the software rasteriser
    app->creationHeight = 480;
    app->SetRunOptions(options, {});
    ASSERT_EQ(app->Create(nullptr), S_OK) << ReadTextFile("applog.htm");
  }
  void TearDown() override {
    DetachVirtualPad();
    if (app && app->GetWindow() && app->GetWindow()->IsCreated())
      app->HandleMessage(app->GetWindow(), WM_CLOSE, 0, 0);
    app.reset();
    delete gp_Game;
    ReleaseAllInput();
    ResetKeyBindings();
    RefreshInputBindings();
    ClockUseReal();
  }
  // What the test changes in the shipped config-default.ini.
  virtual void Configure() {}
  // Whether the game runs on the machine's clock (else on the virtual clock the test advances).
  [[nodiscard]] virtual bool RealClock() const { return false; }

  ScopedDataDir dir;
  std::unique_ptr<CMyD3DApplication> app;
};
