// Menu input on a headless 800 x 600 screen. Boxes are chosen with binary
// fractions so their pixel edges are exact: the fixture's "btnStart" spans
// x 300..500 and y 131..168 (outside on the edges themselves).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Settings.h"
#include "media/CSpriteManager.h"
#include "menus/CMenu.h"
#include "platform/Audio.h"
#include "platform/Window.h"
#include "tests/menus/MenuTestSupport.h"
#include "tests/support/HeadlessScreen.h"

namespace {

const char* Move(CMenu& m, int x, int y) {
  return m.HandleMenuInput(WM_MOUSEMOVE, 0, x, y);
}
const char* Click(CMenu& m, int x, int y) {
  return m.HandleMenuInput(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

// Every attempt to play the fixture's missing over-sound logs one failed load (on the dummy
// audio device, which the fixture opens: without a device no load is tried).
int OverSoundPlays(const TempDir& dir) {
  return CountOf(dir.Read("applog.htm"), "'Sound\\over.wav' ... FAILED");
}
int ClickSoundPlays(const TempDir& dir) {
  return CountOf(dir.Read("applog.htm"), "'Sound\\click.wav' ... FAILED");
}

class MenuInput : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.ok());
    ASSERT_TRUE(AudioOpen(22050));
    ASSERT_EQ(menu.LoadMenu(FixturePath("menu-test.xml").c_str()), 1);
  }
  void TearDown() override { AudioClose(); }
  TempDir dir;
  HeadlessScreen screen;
  CMenu menu;
};

}  // namespace

TEST_F(MenuInput, ButtonBoxIsStrict) {
  struct Point {
    int x, y;
    bool inside;
  };
  const Point points[] = {{300, 150, false}, {301, 150, true}, {499, 150, true}, {500, 150, false},
                          {400, 131, false}, {400, 132, true}, {400, 167, true}, {400, 168, false}};
  for (const Point& p : points)
    EXPECT_EQ(menu.HitButton(menu.buttons[0], p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST_F(MenuInput, OverSoundPlaysOnceOnEachEntry) {
  EXPECT_STREQ(Move(menu, 400, 150), "");
  EXPECT_EQ(menu.buttons[0].hover, 1);
  EXPECT_EQ(OverSoundPlays(dir), 1);
  Move(menu, 410, 155);  // still inside
  EXPECT_EQ(OverSoundPlays(dir), 1);
  Move(menu, 400, 250);  // between the buttons
  EXPECT_EQ(menu.buttons[0].hover, 0);
  EXPECT_EQ(OverSoundPlays(dir), 1);
  Move(menu, 400, 150);
  EXPECT_EQ(OverSoundPlays(dir), 2);
  EXPECT_EQ(ClickSoundPlays(dir), 0);
}

TEST_F(MenuInput, ClickReturnsTheFirstHitButtonsActionAndPlaysTheClick) {
  EXPECT_STREQ(Click(menu, 400, 300), "procExit");
  EXPECT_EQ(ClickSoundPlays(dir), 1);
  EXPECT_STREQ(Click(menu, 10, 10), "");
  EXPECT_STREQ(menu.HandleMenuInput(WM_RBUTTONDOWN, 0, 400, 300), "");  // not a menu message
  EXPECT_EQ(ClickSoundPlays(dir), 1);
  // A plain button never writes config.ini, whatever its name.
  EXPECT_EQ(dir.Read("config.ini").find("btnStart"), std::string::npos);
  Click(menu, 400, 150);
  EXPECT_EQ(dir.Read("config.ini").find("btnStart"), std::string::npos);
}

TEST_F(MenuInput, ToggleClickedTwiceWritesOneThenZero) {
  EXPECT_STREQ(Click(menu, 200, 225), "procFullscreen");
  EXPECT_EQ(menu.buttons[1].checked, 1);
  EXPECT_STREQ(GetSettingText("OPTIONS", "Fullscreen"), "1");
  EXPECT_STREQ(Click(menu, 200, 225), "procFullscreen");
  EXPECT_EQ(menu.buttons[1].checked, 0);
  EXPECT_STREQ(GetSettingText("OPTIONS", "Fullscreen"), "0");
  // The next load reads the stored state back.
  Click(menu, 200, 225);
  CMenu again;
  ASSERT_EQ(again.LoadMenu(FixturePath("menu-test.xml").c_str()), 1);
  EXPECT_EQ(again.buttons[1].checked, 1);
}

TEST_F(MenuInput, RadioClickUnchecksTheRestOfItsGroupAndStoresWhatChanged) {
  dir.Write("radio.xml",
            "<Screen>"
            "<Button name=\"r0\" radioGroup=\"g\" xc=\"0.5\" yc=\"0.125\" width=\"0.25\" height=\"0.125\" "
            "outImgChecked=\"on.png\" action=\"a0\"/>"
            "<Button name=\"r1\" radioGroup=\"g\" xc=\"0.5\" yc=\"0.375\" width=\"0.25\" height=\"0.125\" "
            "outImgChecked=\"on.png\" action=\"a1\"/>"
            "<Button name=\"r2\" radioGroup=\"g\" xc=\"0.5\" yc=\"0.625\" width=\"0.25\" height=\"0.125\" "
            "action=\"a2\"/>"
            "<Button name=\"h0\" radioGroup=\"h\" xc=\"0.5\" yc=\"0.875\" width=\"0.25\" height=\"0.125\" "
            "outImgChecked=\"on.png\" action=\"b0\"/>"
            "</Screen>");
  CMenu radio;
  ASSERT_EQ(radio.LoadMenu("radio.xml"), 1);
  radio.buttons[0].checked = 1;
  radio.buttons[2].checked = 1;  // a member without a checked image
  radio.buttons[3].checked = 1;  // another group
  EXPECT_STREQ(Click(radio, 400, 225), "a1");
  EXPECT_EQ(radio.buttons[0].checked, 0);
  EXPECT_EQ(radio.buttons[1].checked, 1);
  EXPECT_EQ(radio.buttons[2].checked, 0);
  EXPECT_EQ(radio.buttons[3].checked, 1);
  EXPECT_STREQ(GetSettingText("OPTIONS", "r0"), "0");
  EXPECT_STREQ(GetSettingText("OPTIONS", "r1"), "1");
  EXPECT_EQ(dir.Read("config.ini").find("r2"), std::string::npos);
  EXPECT_EQ(dir.Read("config.ini").find("h0"), std::string::npos);
  // Clicking the checked member again keeps it checked, and what is stored agrees with what is shown.
  EXPECT_STREQ(Click(radio, 400, 225), "a1");
  EXPECT_EQ(radio.buttons[1].checked, 1);
  EXPECT_STREQ(GetSettingText("OPTIONS", "r1"), "1");

  radio.ApplyRadioGroup(30);  // out of range: ignored
  radio.ApplyRadioGroup(-1);
  EXPECT_EQ(radio.buttons[1].checked, 1);
}

TEST_F(MenuInput, SliderDragsOnlyWithTheButtonHeldAndItsEdgesAreStrict) {
  MenuSlider& s = menu.sliders[0];
  // Before the first draw the bar has no size and nothing hits.
  EXPECT_FLOAT_EQ(menu.SliderPosition(s, 400, 450), -1.0f);
  // Bar 400 x 37.5 pixels centred on (400, 450): x 200..600, y 431..468.
  s.barWidth = 0.5f;
  s.barHeight = 0.0625f;
  EXPECT_FLOAT_EQ(menu.SliderPosition(s, 200, 450), -1.0f);
  EXPECT_NEAR(menu.SliderPosition(s, 201, 450), 0.0025f, 1e-6);
  EXPECT_FLOAT_EQ(menu.SliderPosition(s, 400, 450), 0.5f);
  EXPECT_FLOAT_EQ(menu.SliderPosition(s, 400, 431), -1.0f);

  EXPECT_STREQ(Move(menu, 300, 450), "");  // hover only
  EXPECT_EQ(s.hover, 1);
  EXPECT_FLOAT_EQ(s.value, 0.75f);
  EXPECT_EQ(OverSoundPlays(dir), 1);

  menu.SetKeyStateWindow(&screen.window());
  PushMouseButtonEvent(1, true, 300, 450);
  screen.window().PumpEvents();
  ASSERT_TRUE(screen.window().IsKeyDown(VK_LBUTTON));
  EXPECT_STREQ(Move(menu, 300, 450), "procSfx");
  EXPECT_FLOAT_EQ(s.value, 0.25f);
  EXPECT_STREQ(Move(menu, 500, 450), "procSfx");
  EXPECT_FLOAT_EQ(s.value, 0.75f);
  EXPECT_STREQ(GetSettingText("OPTIONS", "SfxVolume"), "0.750000");
  EXPECT_EQ(OverSoundPlays(dir), 1);       // no new entry while dragging
  EXPECT_STREQ(Move(menu, 500, 500), "");  // off the bar
  EXPECT_EQ(s.hover, 0);
  PushMouseButtonEvent(1, false, 500, 500);
  screen.window().PumpEvents();

  EXPECT_STREQ(Click(menu, 600, 450), "");  // the right edge is outside
  EXPECT_STREQ(Click(menu, 400, 450), "procSfx");
  EXPECT_FLOAT_EQ(s.value, 0.5f);
  EXPECT_STREQ(GetSettingText("OPTIONS", "SfxVolume"), "0.500000");
  EXPECT_EQ(ClickSoundPlays(dir), 1);
}

TEST_F(MenuInput, TypingGoesToEveryBoxThatTakesTheCharacter) {
  dir.Write("language.ini", "[English]\nSymbolList=abcdefghijklmnopqrstuvwxyzq#\n");
  char savedLanguage[sizeof g_LanguageName];
  memcpy(savedLanguage, g_LanguageName, sizeof savedLanguage);
  strcpy(g_LanguageName, "English");
  g_SpriteManager.LoadSymbolWidths("font-missing.png");  // the glyph list comes from language.ini

  dir.Write("edit.xml",
            "<Screen><Edit name=\"a\" maxlen=\"30\"/><Edit name=\"b\" text=\"xy\" maxlen=\"4\" "
            "blockedchars=\"q\"/></Screen>");
  CMenu m;
  ASSERT_EQ(m.LoadMenu("edit.xml"), 1);
  auto type = [&](char c) { return m.HandleMenuInput(WM_CHAR, static_cast<unsigned char>(c), 0, 0); };

  EXPECT_STREQ(type('q'), "");  // blocked in b only
  EXPECT_STREQ(m.edits[0].text, "q");
  EXPECT_STREQ(m.edits[1].text, "xy");
  type('$');   // no glyph for it
  type('\b');  // a control character is not typed
  EXPECT_STREQ(m.edits[0].text, "q");
  type(' ');  // a blank needs no glyph
  type('a');  // b is full at maxlen 4 after this
  type('b');
  EXPECT_STREQ(m.edits[0].text, "q ab");
  EXPECT_STREQ(m.edits[1].text, "xy a");
  for (int i = 0; i < 20; ++i) type('z');
  EXPECT_EQ(std::string(m.edits[0].text), "q ab" + std::string(16, 'z'));  // the 21st character is refused

  m.HandleMenuInput(WM_KEYDOWN, VK_BACK, 0, 0);
  EXPECT_EQ(strlen(m.edits[0].text), 19u);
  EXPECT_STREQ(m.edits[1].text, "xy a");
  m.edits[0].text[0] = '\0';
  m.HandleMenuInput(WM_KEYDOWN, VK_BACK, 0, 0);
  EXPECT_STREQ(m.edits[1].text, "xy ");
  m.HandleMenuInput(WM_KEYDOWN, 'A', 0, 0);  // other keys do nothing
  EXPECT_STREQ(m.edits[1].text, "xy ");

  memcpy(g_LanguageName, savedLanguage, sizeof savedLanguage);
}

TEST_F(MenuInput, TheKeyboardMovesTheHighlightAndEnterPresses) {
  auto key = [&](int vk) { return std::string(menu.HandleMenuInput(WM_KEYDOWN, uintptr_t(vk), 0, 0)); };
  auto highlighted = [&] {
    std::string names;
    for (int i = 0; i < menu.buttonCount; ++i)
      if (menu.buttons[i].hover) names += menu.buttons[i].name;
    for (int i = 0; i < menu.sliderCount; ++i)
      if (menu.sliders[i].hover) names += menu.sliders[i].name;
    return names;
  };
  EXPECT_EQ(key(VK_RETURN), "") << "nothing highlighted: Enter does nothing";
  // Top to bottom: Start, the Full screen toggle, Quit, the slider; wrapping round.
  const char* order[] = {"btnStart", "Fullscreen", "btnQuit", "SfxVolume", "btnStart"};
  for (const char* name : order) {
    EXPECT_EQ(key(VK_DOWN), "");
    EXPECT_EQ(highlighted(), name);
  }
  EXPECT_EQ(OverSoundPlays(dir), 5);
  EXPECT_EQ(key(VK_UP), "");
  EXPECT_EQ(highlighted(), "SfxVolume");

  // Left and Right move a highlighted slider and store it.
  EXPECT_EQ(key(VK_RIGHT), "procSfx");
  EXPECT_FLOAT_EQ(menu.sliders[0].value, 0.8f);
  EXPECT_STREQ(GetSettingText("OPTIONS", "SfxVolume"), "0.800000");
  for (int i = 0; i < 6; ++i) key(VK_RIGHT);
  EXPECT_FLOAT_EQ(menu.sliders[0].value, 1.0f);

  // Enter does what a click does, a toggle included.
  key(VK_UP);
  key(VK_UP);
  EXPECT_EQ(highlighted(), "Fullscreen");
  EXPECT_EQ(key(VK_RETURN), "procFullscreen");
  EXPECT_EQ(menu.buttons[1].checked, 1);
  EXPECT_STREQ(GetSettingText("OPTIONS", "Fullscreen"), "1");

  // The keyboard goes on from where the mouse left the highlight.
  Move(menu, 400, 300);
  EXPECT_EQ(highlighted(), "btnQuit");
  key(VK_DOWN);
  EXPECT_EQ(highlighted(), "SfxVolume");
  key(VK_DOWN);
  EXPECT_EQ(key(VK_RETURN), "procStart");
}
