// Game controllers through the window: a virtual pad plugged in, its buttons,
// sticks and triggers as messages and key state, pulled out while held, and
// its rumble.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Window.h"

namespace {

// Every test gets its own window with a pad already plugged in. The window is a member, so it is
// destroyed only after TearDown has run, and the pad is detached while the window still exists.
class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.Create("pad test", 320, 200, false));
    // Empties the queue before the pad is attached, so what creating the window queued cannot be
    // mistaken for pad messages.
    Drain();
    ASSERT_TRUE(AttachVirtualPad());
  }
  // Also runs after tests that pulled the pad out themselves, so DetachVirtualPad gets called with
  // no pad attached.
  void TearDown() override { DetachVirtualPad(); }

  // Ends when PeekMessage finds nothing, which relies on each call removing the message it
  // returns. Tests call this or Next after changing the pad and before they check key state.
  std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> out;
    WindowMessage m;
    while (window.PeekMessage(&m)) out.push_back(m);
    return out;
  }
  // The messages of one kind among the queued ones.
  std::vector<WindowMessage> Next(uint32_t kind) {
    // Messages of other kinds are taken off the queue and dropped. Two calls in a row therefore
    // cannot pick two kinds out of the same change; use Drain and sort the result instead.
    std::vector<WindowMessage> out;
    for (const WindowMessage& m : Drain())
      if (m.message == kind) out.push_back(m);
    return out;
  }

  Window window;
};

TEST_F(GamepadTest, APluggedPadSendsItsButtonsAsKeyMessages) {
  // SetUp leaves the arrival message queued for this check; the other tests drain it first.
  std::vector<WindowMessage> plug = Next(WM_DEVICECHANGE);
  ASSERT_EQ(plug.size(), 1u);
  EXPECT_EQ(plug[0].wParam, DBT_DEVICEARRIVAL);
  EXPECT_EQ(window.PadCount(), 1);

  ASSERT_TRUE(SetVirtualPadButton(VK_GAMEPAD_A, true));
  std::vector<WindowMessage> down = Next(WM_KEYDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].wParam, uintptr_t(VK_GAMEPAD_A));
  EXPECT_TRUE(window.IsKeyDown(VK_GAMEPAD_A));
  ASSERT_TRUE(SetVirtualPadButton(VK_GAMEPAD_A, false));
  std::vector<WindowMessage> up = Next(WM_KEYUP);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].wParam, uintptr_t(VK_GAMEPAD_A));
  EXPECT_FALSE(window.IsKeyDown(VK_GAMEPAD_A));

  // Every button of the pad has its code.
  for (int vk :
       {VK_GAMEPAD_B, VK_GAMEPAD_X, VK_GAMEPAD_Y, VK_GAMEPAD_LEFT_SHOULDER, VK_GAMEPAD_RIGHT_SHOULDER,
        VK_GAMEPAD_DPAD_UP, VK_GAMEPAD_DPAD_DOWN, VK_GAMEPAD_DPAD_LEFT, VK_GAMEPAD_DPAD_RIGHT,
        VK_GAMEPAD_MENU, VK_GAMEPAD_VIEW, VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON}) {
    ASSERT_TRUE(SetVirtualPadButton(vk, true)) << vk;
    down = Next(WM_KEYDOWN);
    ASSERT_EQ(down.size(), 1u) << vk;
    EXPECT_EQ(down[0].wParam, uintptr_t(vk));
    ASSERT_TRUE(SetVirtualPadButton(vk, false));
    // Discards the key-up, so the next button's count of one starts from an empty queue.
    Drain();
  }
}

TEST_F(GamepadTest, SticksAndTriggersAreAxesAndPastHalfWayAlsoKeys) {
  Drain();
  EXPECT_EQ(window.GetPadAxis(PAD_AXIS_TRIGGERRIGHT), 0);  // a resting trigger is not half pulled

  // The order matters because the key has different press and release points. From rest, -12000
  // does not press and -20000 does; coming back, -12000 still holds and -9000 releases. The press
  // point thus lies between 12000 and 20000, the release point between 9000 and 12000. Changing a
  // step changes what the following ones expect.
  struct Step {
    int value;
    bool held;  // the stick's left direction as a key
  } steps[] = {{-12000, false}, {-20000, true}, {-12000, true}, {-9000, false}, {-32768, true}, {0, false}};
  for (const Step& s : steps) {
    ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_LEFTX, s.value));
    std::vector<WindowMessage> all = Drain();
    bool axisSeen = false;
    for (const WindowMessage& m : all)
      if (m.message == WM_PADAXIS && m.wParam == uintptr_t(PAD_AXIS_LEFTX)) {
        EXPECT_EQ(m.lParam, s.value);
        axisSeen = true;
      }
    EXPECT_TRUE(axisSeen) << s.value;
    EXPECT_EQ(window.GetPadAxis(PAD_AXIS_LEFTX), s.value);
    EXPECT_EQ(window.IsKeyDown(VK_GAMEPAD_LEFT_THUMBSTICK_LEFT), s.held) << s.value;
    // The opposite direction must stay up throughout, including on the jump from full left to the
    // centre.
    EXPECT_FALSE(window.IsKeyDown(VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT)) << s.value;
  }

  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_TRIGGERRIGHT, 30000));
  std::vector<WindowMessage> down = Next(WM_KEYDOWN);
  // The stick was left at 0 by the last step, so the trigger is the sole source of a key-down
  // here.
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].wParam, uintptr_t(VK_GAMEPAD_RIGHT_TRIGGER));
  EXPECT_GT(window.GetPadAxis(PAD_AXIS_TRIGGERRIGHT), 29000);
}

TEST_F(GamepadTest, PullingThePadOutReleasesWhatItHeld) {
  Drain();
  ASSERT_TRUE(SetVirtualPadButton(VK_GAMEPAD_X, true));
  // Positive Y is down, so full deflection holds the stick's down direction as a key.
  ASSERT_TRUE(SetVirtualPadAxis(PAD_AXIS_LEFTY, 32767));
  // Removes the key-down messages, leaving the loop below with what the unplugging itself caused.
  Drain();
  ASSERT_TRUE(window.IsKeyDown(VK_GAMEPAD_X));
  ASSERT_TRUE(window.IsKeyDown(VK_GAMEPAD_LEFT_THUMBSTICK_DOWN));

  DetachVirtualPad();
  std::vector<WindowMessage> all = Drain();
  std::vector<uintptr_t> released;
  bool removed = false, stickCentred = false;
  for (const WindowMessage& m : all) {
    if (m.message == WM_KEYUP) released.push_back(m.wParam);
    if (m.message == WM_PADAXIS && m.wParam == uintptr_t(PAD_AXIS_LEFTY) && m.lParam == 0)
      stickCentred = true;
    if (m.message == WM_DEVICECHANGE && m.wParam == DBT_DEVICEREMOVECOMPLETE) removed = true;
  }
  EXPECT_TRUE(removed);
  EXPECT_TRUE(stickCentred);
  // One release for the X button and one for the stick's down direction.
  EXPECT_EQ(released.size(), 2u);
  EXPECT_FALSE(window.IsKeyDown(VK_GAMEPAD_X));
  EXPECT_FALSE(window.IsKeyDown(VK_GAMEPAD_LEFT_THUMBSTICK_DOWN));
  EXPECT_EQ(window.PadCount(), 0);
  EXPECT_EQ(window.GetPadAxis(PAD_AXIS_LEFTY), 0);
}

TEST_F(GamepadTest, RumbleReachesAPadThatCanRumble) {
  Drain();
  EXPECT_FALSE(window.RumblePads(0.0f, 100));  // nothing to feel
  EXPECT_TRUE(window.RumblePads(0.6f, 150));
  // The zero-strength call was refused before reaching the pad, so just the second call is
  // counted.
  EXPECT_EQ(VirtualPadRumbleCount(), 1);
  DetachVirtualPad();
  Drain();
  EXPECT_FALSE(window.RumblePads(0.6f, 150));
}

}  // namespace
