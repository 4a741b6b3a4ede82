// Front-end drawing checked by pixels on the headless device (800 x 600,
// cleared to opaque black). Images are solid-colour PNGs; the normal widget
// font is solid white and the highlighted one solid green, so a one-glyph
// text shows as a box in its font's colour centred on the text position.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/AppGameHost.h"
#include "app/FrontEnd.h"
#include "app/ScreenState.h"
#include "foundation/Settings.h"
#include "media/CSpriteManager.h"
#include "platform/Clock.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kBlue = 0xFF0000FF,
                   kBlack = 0xFF000000;

int Red(uint32_t c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
int Green(uint32_t c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(uint32_t c) {
  return static_cast<int>(c & 0xFF);
}

class FrontEndDraw : public testing::Test {
 protected:
  void SetUp() override {
    if (screen.device() == nullptr) GTEST_SKIP() << "no render device on this machine";
    std::filesystem::create_directories("Bitmaps/Common");
    std::filesystem::create_directories("Bitmaps/Menu");
    ASSERT_TRUE(WriteSolidPng("Bitmaps/Common/font01.png", 128, 64, kWhite));
    ASSERT_TRUE(WriteSolidPng("Bitmaps/Common/font01a.png", 128, 64, kGreen));
    // Texts are keys translated to one glyph, "A"; keys without a translation show nothing drawable.
    dir.Write("language.ini",
              "[English]\nSymbolList=A\nLine01_Width=16\nBack=A\nReset=A\nCONTINUE GAME=A\nSTART NEW GAME=A\n"
              "BACK=A\n");
    memcpy(savedLanguage, g_LanguageName, sizeof savedLanguage);
    strcpy(g_LanguageName, "English");
    game = std::make_unique<TestGame>(&g_AppGameHost);
    ResetFrontEnd();
    g_screenState = g_prevScreenState = SCREEN_MAIN_MENU;
  }
  void TearDown() override {
    game.reset();
    ResetFrontEnd();
    memcpy(g_LanguageName, savedLanguage, sizeof savedLanguage);
    ClockUseReal();
  }

  template <typename F>
  Image Draw(F draw) {
    Image frame;
    EXPECT_TRUE(screen.BeginFrame());
    draw();
    EXPECT_TRUE(screen.EndFrame(&frame));
    return frame;
  }

  TempDir dir;
  HeadlessScreen screen{true};
  std::unique_ptr<TestGame> game;
  char savedLanguage[sizeof g_LanguageName] = {};
};

}  // namespace

TEST_F(FrontEndDraw, OptionsShowBackSelectedInTheHighlightFont) {
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Menu/QL_Options.jpg", 8, 8, kBlack));
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Menu/QL_polzun01.png", 8, 8, kBlue));
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Menu/QL_polzun02.png", 8, 8, kRed));
  PrepareOptions();
  g_optionsChildren[OPT_GAMMA].value = 0.0f;
  g_optionsChildren[OPT_GAMMA].highlighted = 1;
  Image frame = Draw([] { DrawOptions(); });
  // Back (0.32, 0.9325) in the highlight font, Reset (0.68, 0.9325) in the normal one.
  EXPECT_EQ(frame.GetPixel(256, 559), kGreen);
  EXPECT_EQ(frame.GetPixel(544, 559), kWhite);
  // The gamma bar spans x 316..724 at y 216 (0.36); at value 0 its thumb sits 0.231 left of the centre, a
  // quarter bar height up; the idle sound-effects bar (y 288) is dimmed.
  EXPECT_EQ(frame.GetPixel(700, 219), kBlue);
  EXPECT_EQ(frame.GetPixel(static_cast<int>((0.65f - 0.231f) * 800), 212), kRed);
  EXPECT_NEAR(Blue(frame.GetPixel(700, 291)), 0xBF, 2);
  EXPECT_EQ(Red(frame.GetPixel(700, 291)), 0);
  EXPECT_EQ(frame.GetPixel(100, 400), kBlack);
}

TEST_F(FrontEndDraw, ContinuePromptHighlightsTheButtonUnderThePointer) {
  g_continueButtons[1].highlighted = 1;
  Image frame = Draw([] { DrawContinuePrompt(); });
  EXPECT_EQ(frame.GetPixel(400, 300), kWhite);  // CONTINUE GAME at 0.50
  EXPECT_EQ(frame.GetPixel(400, 330), kGreen);  // START NEW GAME at 0.55
  EXPECT_EQ(frame.GetPixel(400, 360), kWhite);  // BACK at 0.60
  EXPECT_STREQ(g_SpriteManager.GetFontFile(), kWidgetFontImage) << "the normal font is left selected";
}

TEST_F(FrontEndDraw, PauseBoxDarkensTheFrozenScene) {
  PreparePauseMenu();
  Image frame = Draw([] { DrawPauseScreen(nullptr); });
  // 0xAA222222 over black: 0x22 x 0xAA / 255 = 0x16 inside the box (x 248..552, y 174..366), black outside.
  EXPECT_NEAR(Red(frame.GetPixel(260, 200)), 0x16, 2);
  EXPECT_NEAR(Green(frame.GetPixel(540, 360)), 0x16, 2);
  EXPECT_EQ(frame.GetPixel(240, 200), kBlack);
  EXPECT_EQ(frame.GetPixel(260, 372), kBlack);
}

TEST_F(FrontEndDraw, MenuBackgroundTitleAndFontReloadAfterALevel) {
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Menu/QL_Screen.jpg", 8, 8, kBlue));
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Menu/QL_Title02.png", 200, 100, kRed));
  ASSERT_TRUE(
      WriteSolidPng("Bitmaps/Common/QL_ef_flame01_4.jpg", 8, 8, kBlack));  // additive black: no flames
  ASSERT_EQ(g_SpriteManager.GetTextureCount(), 0u);
  Image frame = Draw([] { DrawMenuBackground(); });
  EXPECT_STREQ(g_SpriteManager.GetFontFile(), kWidgetFontImage);
  EXPECT_GT(g_SpriteManager.GetTextureCount(), 0u);
  // The title is 0.25 high and keeps its 2:1 aspect in texels: x 0.14..0.64, y 0.055..0.305.
  EXPECT_EQ(frame.GetPixel(static_cast<int>(0.39f * 800), static_cast<int>(0.18f * 600)), kRed);
  EXPECT_EQ(frame.GetPixel(static_cast<int>(0.62f * 800), static_cast<int>(0.29f * 600)), kRed);
  EXPECT_EQ(frame.GetPixel(static_cast<int>(0.66f * 800), static_cast<int>(0.18f * 600)), kBlue);
  EXPECT_EQ(frame.GetPixel(400, 500), kBlue);
}

TEST_F(FrontEndDraw, LogoAtItsConfiguredPlaceAndAnEmptyPathSkipped) {
  ASSERT_TRUE(WriteSolidPng("vendor.png", 8, 8, kRed));
  dir.Write("config.ini",
            "[LOGO]\nlogo_vendor.name=vendor.png\nlogo_vendor.xc=0.25\nlogo_vendor.yc=0.5\n"
            "logo_vendor.width=0.2\nlogo_vendor.height=0.2\nlogo_distributor.name=\n");
  ReloadSettingFiles();  // written behind the held settings' back
  ClockUseVirtual(0);
  g_screenState = SCREEN_LOGO;
  Image frame = Draw([] { DrawLogoScreen(); });
  EXPECT_EQ(frame.GetPixel(200, 300), kRed);
  EXPECT_EQ(frame.GetPixel(400, 300), kBlack);
  EXPECT_EQ(frame.GetPixel(200, 200), kBlack);
  EXPECT_EQ(g_SpriteManager.GetTextureCount(), 1u) << "no lookup for the empty distributor path";
}

// The ending: the picture the language names (the shipped one when it names none that loads), its
// title and as many lines as the language holds, over the picture.
TEST_F(FrontEndDraw, EndingShowsTheLanguagesPictureTitleAndLines) {
  std::filesystem::create_directories("Bitmaps/Game");
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Game/own.png", 8, 8, kRed));
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Game/QL_Ending.jpg", 8, 8, kBlue));
  ASSERT_TRUE(WriteSolidPng("Bitmaps/Game/QL_Instructions.jpg", 8, 8, kBlue));
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "the language's own pictures" : "pictures that do not exist");
    const std::string picture = own ? "Bitmaps\\Game\\own.png" : "Bitmaps\\Game\\missing.png";
    dir.Write("language.ini", ("[English]\nSymbolList=A\nLine01_Width=16\nending.title=A\nending.line1=A\n"
                               "ending.line2=A\nending.picture=" +
                               picture + "\ninstructions.picture=" + picture + "\n")
                                  .c_str());
    ReloadSettingFiles();
    EXPECT_EQ(EndingLineCount(), 2);
    const uint32_t background = own ? kRed : kBlue;
    Image frame = Draw([] { DrawEnding(); });
    EXPECT_EQ(frame.GetPixel(20, 580), background);
    EXPECT_EQ(frame.GetPixel(400, static_cast<int>(0.12f * 600)), 0xFFFFD040u) << "the title, in gold";
    EXPECT_EQ(frame.GetPixel(400, static_cast<int>(0.23f * 600)), kWhite) << "line 1";
    EXPECT_EQ(frame.GetPixel(400, static_cast<int>(0.285f * 600)), kWhite) << "line 2";
    EXPECT_EQ(frame.GetPixel(400, static_cast<int>(0.34f * 600)), background) << "no line 3";
    frame = Draw([] { DrawInstructions(); });
    EXPECT_EQ(frame.GetPixel(20, 300), background) << "the instructions picture, the same way";
  }
}
