// A mission played in real time with a game controller (the platform's virtual
// pad) and the playback of its recording end in the same state. The
// application runs in-process on the headless device with the real clock, and
// the frames are spaced unevenly, as on a busy machine.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "AppTestSupport.h"
#include "ShippedGameTest.h"
#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/Replay.h"
#include "app/ScreenState.h"
#include "app/StateDump.h"
#include "foundation/AppTimer.h"
#include "foundation/FilePlaces.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

namespace fs = std::filesystem;

class PadReplayTest : public ShippedGameTest {
 protected:
  bool RealClock() const override { return true; }
  // One frame as the loop runs it, after an uneven wait of 0 to 12 ms.
  void Frame() {
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    WindowMessage m;
    while (app->GetWindow()->PeekMessage(&m) && m.message != WM_QUIT) app->GetWindow()->DispatchMessage(m);
    ASSERT_EQ(app->RenderFrame(), S_OK);
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  bool Until(const std::function<bool()>& done, int frames) {
    for (int k = 0; k < frames && !done(); ++k) Frame();
    return done();
  }
  void Pad(int vk, bool down) {
    ASSERT_TRUE(SetVirtualPadButton(vk, down));
    Frame();
  }
  std::string State() const { return StateDumpJson(0, SCREEN_GAME, gp_Game->Snapshot()); }

  std::mt19937 random{20270104};
  std::uniform_int_distribution<int> pause{0, 12000};
};

TEST_F(PadReplayTest, APadRunInRealTimeAndItsPlaybackEndInTheSameState) {
  ASSERT_TRUE(AttachVirtualPad());
  ASSERT_TRUE(Until([] { return g_screenState == SCREEN_MAIN_MENU; }, 400)) << g_screenState;
  // Mission 2 straight from the menu's state, as --mission starts it.
  PrepareMissionData();
  gp_Game->SetMission(2);
  gp_Game->NewGame();
  ASSERT_TRUE(Until([] { return gp_Game->Mode() == GM_RUNNING; }, 50));
  EXPECT_TRUE(RecordingActive());

  // The stick half left, A fires, the d-pad steers right, the right trigger fires again.
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_LEFTX, -20000));
  Frames(12);
  Pad(VK_GAMEPAD_A, true);
  Frames(10);
  Pad(VK_GAMEPAD_A, false);
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_LEFTX, 0));
  Pad(VK_GAMEPAD_DPAD_RIGHT, true);
  Frames(5);
  Pad(VK_GAMEPAD_DPAD_RIGHT, false);
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_TRIGGERRIGHT, 32767));
  Frames(8);
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_TRIGGERRIGHT, 0));
  Frames(4);
  const std::string played = State();
  EXPECT_GT(gp_Game->Record().shotsFired, 0);
  EXPECT_NE(gp_Game->ActiveObject(0)->Position.x, 500.0f);

  // The run stops here, as a program that quits in the middle of the mission.
  ReplayRunEnding();
  ASSERT_FALSE(RecordingActive());
  char path[kMaxFullPath];
  ASSERT_TRUE(MissionRecordingPath(2, path, sizeof path));
  ASSERT_TRUE(fs::exists(path)) << path;

  // Played back with other frame spacing: the recording's clock readings are what counts.
  DetachVirtualPad();
  char error[512] = {};
  ASSERT_TRUE(StartPlaybackFile(path, PlaybackKind::Watch, SCREEN_GAME, error, sizeof error)) << error;
  std::string replayed;
  for (int k = 0; k < 2000 && PlaybackActive(); ++k) {
    Frame();
    if (!PlaybackActive()) replayed = State();
  }
  EXPECT_FALSE(PlaybackActive());
  EXPECT_STREQ(PlaybackDivergence(), "");
  EXPECT_EQ(played, replayed);
  EXPECT_FALSE(gp_Game->Playback()) << "the game is the player's again";
}

}  // namespace
