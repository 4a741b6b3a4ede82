// Widget drawing checked by pixels on the headless device (800 x 600, cleared
// to opaque black). Images are solid-colour PNGs; the normal widget font image
// is solid white and the highlighted one solid green, so a glyph shows as a
// box in its font's colour, 24 x 24 pixels at text height 0.04.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "foundation/Settings.h"
#include "menus/CWidget.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kBlack = 0xFF000000;

int Red(uint32_t c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
int Green(uint32_t c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(uint32_t c) {
  return static_cast<int>(c & 0xFF);
}

class WidgetDraw : public testing::Test {
 protected:
  void SetUp() override {
    if (screen.device() == nullptr) GTEST_SKIP() << "no render device on this machine";
    std::filesystem::create_directories("Bitmaps/Common");
    ASSERT_TRUE(WriteSolidPng("Bitmaps/Common/font01.png", 128, 64, kWhite));
    ASSERT_TRUE(WriteSolidPng("Bitmaps/Common/font01a.png", 128, 64, kGreen));
    ASSERT_TRUE(WriteSolidPng("bar.png", 8, 8, kWhite));
    ASSERT_TRUE(WriteSolidPng("thumb.png", 8, 8, kRed));
    dir.Write("language.ini", "[English]\nSymbolList=A\nLine01_Width=16\n");
    memcpy(savedLanguage, g_LanguageName, sizeof savedLanguage);
    strcpy(g_LanguageName, "English");
  }
  void TearDown() override { memcpy(g_LanguageName, savedLanguage, sizeof savedLanguage); }

  Image Draw(CWidget& w) {
    Image frame;
    EXPECT_TRUE(screen.BeginFrame());
    DrawWidget(&w);
    EXPECT_TRUE(screen.EndFrame(&frame));
    return frame;
  }

  TempDir dir;
  HeadlessScreen screen{true};
  char savedLanguage[sizeof g_LanguageName] = {};
};

}  // namespace

TEST_F(WidgetDraw, SliderIsDimUnlessHighlightedAndHiddenOutOfRange) {
  // Bar x 200..600, y 281..318; at value 0 the 36 x 36 px thumb is centred on (250, 291), a quarter bar
  // height above the bar's centre.
  CWidget slider;
  slider.InitSlider(0.5f, 0.5f, 0.5f, 0.0625f, "bar.png", "thumb.png", true);
  // Not highlighted: colour 0xDDDDDDDD, so white shows as 0xDD * 0xDD / 255 = 0xBF over black.
  Image frame = Draw(slider);
  EXPECT_NEAR(Red(frame.GetPixel(500, 312)), 0xBF, 2);
  EXPECT_NEAR(Blue(frame.GetPixel(500, 312)), 0xBF, 2);
  // The thumb above the bar (y 273..281) shows red the same way.
  EXPECT_NEAR(Red(frame.GetPixel(250, 276)), 0xBF, 2);
  EXPECT_EQ(Green(frame.GetPixel(250, 276)), 0);
  EXPECT_EQ(frame.GetPixel(500, 260), kBlack);

  slider.highlighted = 1;
  frame = Draw(slider);
  EXPECT_EQ(frame.GetPixel(500, 312), kWhite);
  EXPECT_EQ(frame.GetPixel(250, 291), kRed);
  // At value 1 the thumb sits at the other end (550 px).
  slider.value = 1.0f;
  frame = Draw(slider);
  EXPECT_EQ(frame.GetPixel(550, 291), kRed);
  EXPECT_EQ(frame.GetPixel(250, 291), kWhite);

  slider.value = 1.5f;  // outside 0..1: nothing at all
  frame = Draw(slider);
  EXPECT_EQ(frame.GetPixel(500, 312), kBlack);
}

TEST_F(WidgetDraw, ItemsUseTheHighlightedFontAndDisabledItemsAreGreyed) {
  // A centred one-glyph item at x 0.5: the glyph covers x 388..412, y 288..312.
  CWidget item;
  item.InitItem(0.5f, 0.5f, 0.3f, 0.04f, "A", 0);
  Image frame = Draw(item);
  EXPECT_EQ(frame.GetPixel(400, 300), kWhite);
  EXPECT_EQ(frame.GetPixel(380, 300), kBlack);

  item.highlighted = 1;
  frame = Draw(item);
  EXPECT_EQ(frame.GetPixel(400, 300), kGreen);
  EXPECT_STREQ(GetWidgetFont(), "Bitmaps\\Common\\font01.png");  // the normal font is selected again

  // Disabled: the normal font even when highlighted, greyed (neither white nor any highlight colour).
  item.enabled = 0;
  frame = Draw(item);
  const uint32_t grey = frame.GetPixel(400, 300);
  EXPECT_EQ(Red(grey), Green(grey));
  EXPECT_EQ(Green(grey), Blue(grey));
  EXPECT_NEAR(Red(grey), 0x80, 2);

  // Left-aligned: the text starts at the left edge, x - w/2 = 0.35 (280 px).
  item.enabled = 1;
  item.highlighted = 0;
  item.leftAligned = 1;
  frame = Draw(item);
  EXPECT_EQ(frame.GetPixel(277, 300), kBlack);
  EXPECT_EQ(frame.GetPixel(284, 300), kWhite);
  EXPECT_EQ(frame.GetPixel(400, 300), kBlack);

  // A panel draws its children: a right-aligned label ends at its x.
  CWidget panel, label;
  panel.InitPanel();
  label.InitLabel(0.5f, 0.25f, 0.3f, 0.04f, "A", 0, TXT_RIGHT);
  AttachChild(&panel, &label);
  AttachChild(&panel, &item);
  frame = Draw(panel);
  EXPECT_EQ(frame.GetPixel(390, 150), kWhite);
  EXPECT_EQ(frame.GetPixel(404, 150), kBlack);
  EXPECT_EQ(frame.GetPixel(284, 300), kWhite);
}
