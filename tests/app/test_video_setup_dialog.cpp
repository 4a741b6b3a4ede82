#include <gtest/gtest.h>

#include <vector>

#include "AppTestSupport.h"
#include "app/CVideoSetupDialog.h"
#include "foundation/Settings.h"
#include "platform/Window.h"

namespace {

const ModeText kTexts[] = {"640 x 480 - 16 bit", "800 x 600 - 16 bit", "1024 x 768 - 16 bit",
                           "640 x 480 - 32 bit", "800 x 600 - 32 bit", "1024 x 768 - 32 bit"};

TEST(VideoSetupDialog, OpensOnTheConfiguredModeOrTheFallback) {
  CVideoSetupDialog dialog(kTexts, 6);
  dialog.Open("1024 x 768 - 32 bit");
  EXPECT_EQ(dialog.Selection(), 5);
  dialog.Open("2048 x 1536 - 32 bit");
  EXPECT_EQ(dialog.Selection(), 1);
  dialog.Open("", "1024 x 768 - 16 bit");  // nothing chosen yet: the desktop's mode
  EXPECT_EQ(dialog.Selection(), 2);
  CVideoSetupDialog none(kTexts, 1);
  none.Open("");
  EXPECT_EQ(none.Selection(), 0);  // the only line, so OK works at once
  CVideoSetupDialog empty(kTexts, 0);
  empty.Open("");
  EXPECT_EQ(empty.Selection(), -1);
}

TEST(VideoSetupDialog, OkWritesTheSelectionEscAndCloseWriteNothing) {
  ScopedDataDir dir;
  WriteTextFile("config.ini", "[VIDEO]\nMode=old\n");
  char value[kSettingTextSize];

  CVideoSetupDialog dialog(kTexts, 6);
  dialog.Open("old");
  dialog.HandleMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(dialog.Selection(), 2);
  EXPECT_EQ(dialog.HandleMessage(WM_KEYDOWN, VK_ESCAPE, 0), CVideoSetupDialog::kResultCancel);
  ASSERT_TRUE(ReadSetting("VIDEO", "Mode", value));
  EXPECT_STREQ(value, "old");

  dialog.Open("old");
  EXPECT_EQ(dialog.HandleMessage(WM_CLOSE, 0, 0), CVideoSetupDialog::kResultCancel);
  ASSERT_TRUE(ReadSetting("VIDEO", "Mode", value));
  EXPECT_STREQ(value, "old");

  dialog.Open("old");
  dialog.HandleMessage(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(dialog.HandleMessage(WM_KEYDOWN, VK_RETURN, 0), CVideoSetupDialog::kResultOk);
  ASSERT_TRUE(ReadSetting("VIDEO", "Mode", value));
  EXPECT_STREQ(value, "1024 x 768 - 32 bit");

  // With no line selected (an empty list), OK does nothing and the dialog stays open.
  CVideoSetupDialog empty(kTexts, 0);
  empty.Open("nothing");
  EXPECT_EQ(empty.HandleMessage(WM_KEYDOWN, VK_RETURN, 0), CVideoSetupDialog::kResultOpen);
  EXPECT_EQ(empty.HandleMessage(WM_LBUTTONDOWN, 0, MakeMouseLParam(130, 225)),
            CVideoSetupDialog::kResultOpen);
  ASSERT_TRUE(ReadSetting("VIDEO", "Mode", value));
  EXPECT_STREQ(value, "1024 x 768 - 32 bit");
}

TEST(VideoSetupDialog, ClicksSelectLinesAndPressOk) {
  ScopedDataDir dir;
  CVideoSetupDialog dialog(kTexts, 6);
  dialog.Open("");
  // The list's first line starts at y = 31, 16 pixels a line.
  dialog.HandleMessage(WM_LBUTTONDOWN, 1, MakeMouseLParam(60, 31 + 3 * 16 + 5));
  EXPECT_EQ(dialog.Selection(), 3);
  EXPECT_EQ(dialog.HandleMessage(WM_LBUTTONDOWN, 1, MakeMouseLParam(130, 225)), CVideoSetupDialog::kResultOk);
  char value[kSettingTextSize];
  ASSERT_TRUE(ReadSetting("VIDEO", "Mode", value));
  EXPECT_STREQ(value, "640 x 480 - 32 bit");
}

TEST(VideoSetupDialog, DrawsTheSelectedLineHighlighted) {
  CVideoSetupDialog dialog(kTexts, 6);
  dialog.Open("800 x 600 - 32 bit");
  std::vector<uint32_t> pixels(CVideoSetupDialog::kWidth * CVideoSetupDialog::kHeight);
  dialog.Draw(pixels.data());
  auto at = [&](int x, int y) { return pixels[y * CVideoSetupDialog::kWidth + x]; };
  // Line 4 (y 95..110) carries the highlight at its right end, where no text is;
  // the lines around it are white list background; the dialog face is grey.
  EXPECT_EQ(at(230, 31 + 4 * 16 + 8), 0xFF0A246Au);
  EXPECT_EQ(at(230, 31 + 3 * 16 + 8), 0xFFFFFFFFu);
  EXPECT_EQ(at(230, 31 + 5 * 16 + 8), 0xFFFFFFFFu);
  EXPECT_EQ(at(3, 3), 0xFFD4D0C8u);
  // The selected line's text is drawn in white over the highlight: some pixels are not the highlight colour.
  int lit = 0;
  for (int x = 26; x < 150; ++x) lit += at(x, 31 + 4 * 16 + 8) != 0xFF0A246Au;
  EXPECT_GT(lit, 0);
}

}  // namespace
