// Menu drawing checked by pixels on the headless device (800 x 600, cleared
// to opaque black). Images are solid-colour PNGs; the font image is solid
// white, so a glyph shows as a white box of its cell's width.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/Settings.h"
#include "menus/CMenu.h"
#include "menus/CScores.h"
#include "platform/Window.h"
#include "tests/menus/MenuTestSupport.h"
#include "tests/support/HeadlessScreen.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class MenuDraw : public testing::Test {
 protected:
  void SetUp() override {
    if (screen.device() == nullptr) GTEST_SKIP() << "no render device on this machine";
    ASSERT_TRUE(WriteSolidPng("bg.png", 8, 8, kRed));
    ASSERT_TRUE(WriteSolidPng("out.png", 8, 8, kGreen));
    ASSERT_TRUE(WriteSolidPng("over.png", 8, 8, kBlue));
    ASSERT_TRUE(WriteSolidPng("font.png", 128, 64, kWhite));  // 16 x 8 cells of 8 x 8
    // Glyphs "A" and the digits, each a whole cell wide.
    dir.Write(
        "language.ini",
        "[English]\nSymbolList=A0123456789\nLine01_Width=16,16,16,16,16,16,16,16,16,16,16,16,16,16,16,16\n");
    memcpy(savedLanguage, g_LanguageName, sizeof savedLanguage);
    strcpy(g_LanguageName, "English");
  }
  void TearDown() override { memcpy(g_LanguageName, savedLanguage, sizeof savedLanguage); }

  uint32_t Draw(CMenu& menu, int x, int y) {
    Image frame;
    EXPECT_TRUE(screen.BeginFrame());
    menu.DrawMenu();
    EXPECT_TRUE(screen.EndFrame(&frame));
    last = frame;
    return frame.GetPixel(x, y);
  }

  TempDir dir;
  HeadlessScreen screen{true};
  char savedLanguage[sizeof g_LanguageName] = {};
  Image last;
};

}  // namespace

TEST_F(MenuDraw, BackgroundAndButtonImageFollowHoverAndFade) {
  // Background over the whole screen (red); a button x 300..500, y 131..168 with green and blue images.
  dir.Write("m.xml",
            "<Screen xc=\"0.5\" yc=\"0.5\" width=\"1\" height=\"1\" bgImage=\"bg.png\">"
            "<Button xc=\"0.5\" yc=\"0.25\" width=\"0.25\" height=\"0.0625\" outImg=\"out.png\" "
            "overImg=\"over.png\"/>"
            "</Screen>");
  CMenu menu;
  ASSERT_EQ(menu.LoadMenu("m.xml"), 1);
  EXPECT_EQ(Draw(menu, 400, 150), kGreen);
  EXPECT_EQ(last.GetPixel(400, 400), kRed);
  menu.HandleMenuInput(0x200, 0, 400, 150);
  EXPECT_EQ(Draw(menu, 400, 150), kBlue);
  // Fade 0.5 halves the draw alpha (0xFF * 0.5 = 0x7F): the red background over black shows at 0x7F.
  menu.fade = 0.5f;
  const uint32_t faded = Draw(menu, 400, 400);
  EXPECT_NEAR(static_cast<int>((faded >> 16) & 0xFF), 0x7F, 1);
  EXPECT_EQ(faded & 0xFFFF, 0u);
}

TEST_F(MenuDraw, SideLabelsSitHalfAButtonWidthBesideTheImage) {
  // Two buttons with images x 350..450 (w 0.125 = 100 px). Labels are 0.04 high: one glyph 24 px wide,
  // 24 px high. "left" starts at xc + width (500 px), "right" ends at xc - width (300 px).
  dir.Write("m.xml",
            "<Screen buttonFont=\"font.png\" buttonOverFont=\"font.png\">"
            "<Button text=\"A\" align=\"left\" xc=\"0.5\" yc=\"0.25\" width=\"0.125\" height=\"0.125\" "
            "outImg=\"out.png\"/>"
            "<Button text=\"A\" align=\"right\" xc=\"0.5\" yc=\"0.75\" width=\"0.125\" height=\"0.125\" "
            "outImg=\"out.png\"/>"
            "</Screen>");
  CMenu menu;
  ASSERT_EQ(menu.LoadMenu("m.xml"), 1);
  EXPECT_EQ(Draw(menu, 400, 150), kGreen);
  EXPECT_EQ(last.GetPixel(475, 150), kBlack);  // the gap beside the image
  EXPECT_EQ(last.GetPixel(497, 150), kBlack);
  EXPECT_EQ(last.GetPixel(503, 150), kWhite);
  EXPECT_EQ(last.GetPixel(521, 150), kWhite);
  EXPECT_EQ(last.GetPixel(527, 150), kBlack);
  EXPECT_EQ(last.GetPixel(400, 450), kGreen);
  EXPECT_EQ(last.GetPixel(325, 450), kBlack);
  EXPECT_EQ(last.GetPixel(297, 450), kWhite);
  EXPECT_EQ(last.GetPixel(279, 450), kWhite);
  EXPECT_EQ(last.GetPixel(273, 450), kBlack);
}

TEST_F(MenuDraw, TexelSizedButtonTakesItsImagesSizeAsItsClickArea) {
  ASSERT_TRUE(WriteSolidPng("big.png", 80, 60, kGreen));
  dir.Write(
      "m.xml",
      "<Screen><Button stretch=\"no\" xc=\"0.5\" yc=\"0.5\" width=\"0.5\" height=\"0.5\" outImg=\"big.png\" "
      "action=\"go\"/></Screen>");
  CMenu menu;
  ASSERT_EQ(menu.LoadMenu("m.xml"), 1);
  EXPECT_STREQ(menu.HandleMenuInput(0x201, 1, 250, 300), "go");  // the file's box before the first draw
  EXPECT_EQ(Draw(menu, 400, 300), kGreen);
  EXPECT_EQ(last.GetPixel(355, 300), kBlack);  // the image is 80 x 60 pixels: x 360..440
  EXPECT_FLOAT_EQ(menu.buttons[0].width, 0.1f);
  EXPECT_FLOAT_EQ(menu.buttons[0].height, 0.1f);
  EXPECT_STREQ(menu.HandleMenuInput(0x201, 1, 250, 300), "");
  EXPECT_STREQ(menu.HandleMenuInput(0x201, 1, 430, 300), "go");
}

TEST_F(MenuDraw, ScoreRowBeingEnteredIsLightRed) {
  // Rows 0.05 apart from y0 0.1: the first at 90 px, the second at 120 px; ranks start at x 80 px,
  // scores at 560 px, each glyph 24 px wide.
  g_SpriteManager.LoadSymbolWidths("font.png");
  CScores scores;
  ASSERT_EQ(scores.InsertScore(500, ""), 1);
  Image frame;
  ASSERT_TRUE(screen.BeginFrame());
  scores.DrawScores(0.1f, 0.04f, 0.1f, 0.3f, 0.7f, false);
  ASSERT_TRUE(screen.EndFrame(&frame));
  EXPECT_EQ(frame.GetPixel(92, 90), 0xFFFF5555u);   // rank 1, being entered
  EXPECT_EQ(frame.GetPixel(570, 90), 0xFFFF5555u);  // its score
  EXPECT_EQ(frame.GetPixel(92, 120), kWhite);       // rank 2
  EXPECT_EQ(frame.GetPixel(92, 105), kBlack);       // between the rows

  scores.HandleNameInput(WM_CHAR, 'A');
  scores.HandleNameInput(WM_KEYDOWN, VK_RETURN);
  ASSERT_TRUE(screen.BeginFrame());
  scores.DrawScores(0.1f, 0.04f, 0.1f, 0.3f, 0.7f, false);
  ASSERT_TRUE(screen.EndFrame(&frame));
  EXPECT_EQ(frame.GetPixel(92, 90), kWhite);
  EXPECT_EQ(frame.GetPixel(252, 90), kWhite);  // the confirmed name "A" at x 240 px
}
