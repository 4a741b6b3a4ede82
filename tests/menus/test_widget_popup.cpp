#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "media/CSystemFont.h"
#include "menus/CPopupMsgList.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TempDir.h"

namespace {

void AddMessages(CPopupMsgList& list, int n, int first = 0) {
  const Mat4 identity;
  for (int i = 0; i < n; ++i)
    list.Add(nullptr, identity, identity, 0, 0, 0, ("m" + std::to_string(first + i)).c_str());
}

}  // namespace

TEST(PopupMessages, TheTwentyFirstLiveMessageIsDropped) {
  CPopupMsgList list;
  AddMessages(list, 20);
  EXPECT_EQ(list.count, 20);
  const Mat4 identity;
  EXPECT_EQ(list.Add(nullptr, identity, identity, 0, 0, 0, "late"), 0);
  EXPECT_EQ(list.count, 20);
  EXPECT_STREQ(list.messages[19].text, "m19");
  EXPECT_FLOAT_EQ(list.messages[19].lifetime, 2.5f);
  EXPECT_FLOAT_EQ(list.messages[19].age, 0.0f);

  list.Update(2.5f);  // every message ends; room again
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.Add(nullptr, identity, identity, 0, 0, 0, std::string(300, 'x').c_str()), 1);
  EXPECT_EQ(std::string(list.messages[0].text), std::string(255, 'x'));
}

TEST(PopupMessages, MessagesAgeOutAfterTwoAndAHalfSecondsKeepingTheirOrder) {
  CPopupMsgList list;
  AddMessages(list, 2, 0);  // m0, m1
  list.Update(1.25f);       // age 0.5
  AddMessages(list, 2, 2);  // m2, m3 at age 0
  list.Update(0.625f);
  list.Update(0.625f);  // m0, m1 reach 2.5 s and go; the later ones move down in order
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.messages[0].text, "m2");
  EXPECT_STREQ(list.messages[1].text, "m3");
  EXPECT_FLOAT_EQ(list.messages[0].age, 0.5f);
  list.Update(0.625f);
  EXPECT_EQ(list.count, 2);  // 1.875 s: still alive
  list.Update(0.625f);
  EXPECT_EQ(list.count, 0);
}

TEST(PopupMessages, AgeingStopsAtAMessageWithoutLifetime) {
  CPopupMsgList list;
  AddMessages(list, 3);
  list.messages[1].lifetime = 0;
  list.Update(1.25f);
  EXPECT_FLOAT_EQ(list.messages[0].age, 0.5f);
  EXPECT_FLOAT_EQ(list.messages[1].age, 0.0f);
  EXPECT_FLOAT_EQ(list.messages[2].age, 0.0f);
}

// With the headless device: projection through the viewport, and the rise and fade on screen.
TEST(PopupMessagesOnScreen, RaisedAtTheProjectedPointTheyRiseAndFade) {
  TempDir dir;
  HeadlessScreen screen(true);
  if (screen.device() == nullptr) GTEST_SKIP() << "no render device on this machine";
  const Mat4 identity;
  CPopupMsgList list;
  // Identity view and projection: world (0.5, 0.5) is three quarters across and a quarter down the 800 x 600
  // viewport.
  ASSERT_EQ(list.Add(screen.device(), identity, identity, 0.5f, 0.5f, 0.0f, "HHHH"), 1);
  EXPECT_FLOAT_EQ(list.messages[0].x, 600.0f);
  EXPECT_FLOAT_EQ(list.messages[0].y, 150.0f);

  CSystemFont font("Arial", 12, 0);
  if (Failed(font.InitDeviceObjects(screen.device()))) GTEST_SKIP() << "no Arial-compatible face installed";
  ASSERT_TRUE(Succeeded(font.RestoreDeviceObjects()));
  gp_SystemFont = &font;

  // The lit box of the text and its brightest red level.
  struct Lit {
    int left = 10000, right = -1, top = 10000, bottom = -1, peak = 0;
  };
  auto drawn = [&]() {
    Image frame;
    EXPECT_TRUE(screen.BeginFrame());
    list.Draw(screen.device());
    EXPECT_TRUE(screen.EndFrame(&frame));
    Lit lit;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) {
        const int red = static_cast<int>((frame.GetPixel(x, y) >> 16) & 0xFF);
        if (red == 0) continue;
        lit.left = std::min(lit.left, x);
        lit.right = std::max(lit.right, x);
        lit.top = std::min(lit.top, y);
        lit.bottom = std::max(lit.bottom, y);
        lit.peak = std::max(lit.peak, red);
      }
    return lit;
  };

  const Lit fresh = drawn();
  ASSERT_GE(fresh.right, 0) << "nothing drawn";
  EXPECT_NEAR((fresh.left + fresh.right) / 2.0, 600.0, 2.0);  // centred on the point
  EXPECT_GE(fresh.top, 150);                                  // hanging below it
  EXPECT_EQ(fresh.peak, 255);                                 // age 0: opaque white
  EXPECT_EQ(screen.device()->GetRenderState(RS_ALPHABLENDENABLE), 0u);

  // Half its life later: 0.15 x 0.5 x 600 = 45 px higher, at alpha trunc(0.5 x 255) = 127.
  list.Update(1.25f);
  const Lit older = drawn();
  EXPECT_NEAR(fresh.top - older.top, 45, 1);
  EXPECT_NEAR(older.peak, 127, 2);
  EXPECT_EQ(older.left, fresh.left);
  gp_SystemFont = nullptr;
  font.InvalidateDeviceObjects();
  font.DeleteDeviceObjects();
}
