/*
 * Loads XML menu files through CMenu::LoadMenu and checks which elements reach its tables, what is
 * cut or dropped, and what a failed load leaves behind. Each test creates a TempDir first, writes
 * its input there, loads it by the same relative name, then reads the menu's fields directly and
 * the log back from applog.htm. The TempDir therefore has to outlive the load and the log checks.
 * Several tests load the shared fixture first, so that a later load has earlier contents to keep
 * or replace.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menus/CMenu.h"
#include "tests/menus/MenuTestSupport.h"

namespace {

// A menu file with n elements of one kind inside a Screen.
std::string RepeatedElements(const char* element, int n) {
  std::string xml = "<Screen>";
  // Names count up from e0, so n = 31 yields e0 to e30 and a caller can tell from a name which
  // element of the file was kept.
  for (int i = 0; i < n; ++i) xml += "<" + std::string(element) + " name=\"e" + std::to_string(i) + "\"/>";
  return xml + "</Screen>";
}

}  // namespace

TEST(MenuLoad, ReadsEveryKindInDocumentOrderFromInterleavedElements) {
  TempDir dir;
  CMenu menu;
  const std::string path = FixturePath("menu-test.xml");
  ASSERT_EQ(menu.LoadMenu(path.c_str()), 1);

  EXPECT_FLOAT_EQ(menu.xc, 0.5f);
  EXPECT_FLOAT_EQ(menu.width, 1.0f);
  EXPECT_STREQ(menu.bgImage, "Bitmaps\\Menu\\bg.png");
  EXPECT_STREQ(menu.clickSound, "Sound\\click.wav");
  EXPECT_STREQ(menu.overSound, "Sound\\over.wav");
  EXPECT_STREQ(menu.buttonFont, "Bitmaps\\Common\\font01.png");
  EXPECT_STREQ(menu.buttonOverFont, "Bitmaps\\Common\\font01a.png");

  // A wrong count ends the test here, before entries are compared by index. Indices count within
  // one kind, whatever other elements stand between them in the file.
  ASSERT_EQ(menu.buttonCount, 3);
  EXPECT_STREQ(menu.buttons[0].action, "procStart");
  EXPECT_STREQ(menu.buttons[1].action, "procFullscreen");
  EXPECT_STREQ(menu.buttons[2].action, "procExit");
  const MenuButton& toggle = menu.buttons[1];
  EXPECT_STREQ(toggle.name, "Fullscreen");
  EXPECT_STREQ(toggle.text, "Full screen");
  EXPECT_STREQ(toggle.align, "left");
  EXPECT_STREQ(toggle.stretch, "no");
  // The four box values differ from each other, so two swapped attributes would show. All are
  // binary fractions and have exact float values.
  EXPECT_FLOAT_EQ(toggle.xc, 0.25f);
  EXPECT_FLOAT_EQ(toggle.yc, 0.375f);
  EXPECT_FLOAT_EQ(toggle.width, 0.125f);
  EXPECT_FLOAT_EQ(toggle.height, 0.0625f);
  EXPECT_STREQ(toggle.outImgChecked, "Bitmaps\\Menu\\box_on.png");
  EXPECT_STREQ(toggle.overImgChecked, "Bitmaps\\Menu\\box_on_over.png");
  EXPECT_EQ(toggle.hover, 0);
  // The same toggle loads as 1 once config.ini stores a value for it, as the last test of this
  // group shows.
  EXPECT_EQ(toggle.checked, 0);
  EXPECT_EQ(toggle.active, 1);
  EXPECT_EQ(toggle.translated, 1);
  EXPECT_STREQ(menu.buttons[2].overImg, "");  // absent attribute: empty

  ASSERT_EQ(menu.sliderCount, 1);
  EXPECT_STREQ(menu.sliders[0].name, "SfxVolume");
  EXPECT_STREQ(menu.sliders[0].overThumbImg, "Bitmaps\\Menu\\thumb_over.png");
  EXPECT_STREQ(menu.sliders[0].action, "procSfx");
  EXPECT_FLOAT_EQ(menu.sliders[0].value, 0.75f);  // no config.ini entry
  EXPECT_EQ(menu.sliders[0].active, 1);

  ASSERT_EQ(menu.editCount, 1);
  EXPECT_STREQ(menu.edits[0].text, "Ace");
  EXPECT_STREQ(menu.edits[0].blockedchars, "#");
  EXPECT_FLOAT_EQ(menu.edits[0].maxlen, 12.0f);
  EXPECT_EQ(menu.edits[0].active, 1);

  ASSERT_EQ(menu.imageCount, 2);
  EXPECT_STREQ(menu.images[0].img, "Bitmaps\\Menu\\logo.png");
  EXPECT_STREQ(menu.images[1].img, "Bitmaps\\Menu\\deco.png");
  // Decimals are the leading number of the text, 0 when there is none.
  EXPECT_FLOAT_EQ(menu.images[1].xc, 0.5f);
  EXPECT_FLOAT_EQ(menu.images[1].yc, 0.0f);

  ASSERT_EQ(menu.textCount, 2);
  EXPECT_STREQ(menu.texts[0].name, "title");
  EXPECT_STREQ(menu.texts[0].font, "Bitmaps\\Common\\font01a.png");
  EXPECT_STREQ(menu.texts[1].name, "empty");  // loaded, though never drawn
  EXPECT_STREQ(menu.texts[1].text, "");

  // The log repeats the path exactly as it was passed in, and a count of 1 also rules out a second
  // line for the same load.
  EXPECT_EQ(CountOf(dir.Read("applog.htm"), "Loading XML menu:  '" + path + "' ... OK"), 1);
}

TEST(MenuLoad, UnreadableOrMalformedFileFailsAndKeepsTheEarlierTables) {
  TempDir dir;
  // The Button is never closed, so the Screen end tag does not match and the XML is malformed.
  dir.Write("Menu/broken.xml", "<Screen><Button name=\"a\"></Screen>");
  CMenu menu;
  ASSERT_EQ(menu.LoadMenu(FixturePath("menu-test.xml").c_str()), 1);
  // Both values differ from the defaults, so the reset checked below cannot pass by accident.
  menu.colour = 0x80FFFFFF;
  menu.fade = 0.5f;

  EXPECT_EQ(menu.LoadMenu("Menu\\missing.xml"), 0);
  EXPECT_EQ(menu.LoadMenu("Menu\\broken.xml"), 0);
  EXPECT_EQ(menu.buttonCount, 3);
  EXPECT_EQ(menu.textCount, 2);
  EXPECT_STREQ(menu.buttons[0].action, "procStart");
  // Colour and fade are reset before the file is opened.
  EXPECT_EQ(menu.colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(menu.fade, 1.0f);

  const std::string log = dir.Read("applog.htm");
  EXPECT_EQ(CountOf(log, "Loading XML menu:  'Menu\\missing.xml' ... FAILED"), 1);
  EXPECT_EQ(CountOf(log, "Loading XML menu:  'Menu\\broken.xml' ... FAILED"), 1);

  // The same backslash path to a well-formed file loads.
  dir.Write("Menu/broken.xml", "<Screen><Button name=\"a\"/></Screen>");
  EXPECT_EQ(menu.LoadMenu("Menu\\broken.xml"), 1);
  // The count goes from 3 to 1: a successful load replaces the earlier table instead of adding to
  // it.
  EXPECT_EQ(menu.buttonCount, 1);
}

TEST(MenuLoad, ExtraElementsOfAKindAreDroppedWithOneWarning) {
  struct Case {
    const char* element;
    int limit;
    const char* warning;
  };
  const Case cases[] = {
      {"Button", 30, "WARNING: Too many buttons in menu - 30"},
      {"Slider", 5, "WARNING: Too many sliders in menu - 5"},
      {"Edit", 3, "WARNING: Too many edit boxes in menu - 3"},
      {"Image", 20, "WARNING: Too many images in menu - 20"},
      {"Text", 45, "WARNING: Too many text strings in menu - 45"},
  };
  // The loop variable has to be a reference: &c - cases gives the row number only while c is the
  // array element itself, not a copy.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    TempDir dir;
    // One element more than the table holds. For Button that is 31 elements, e0 to e30, of which
    // e29 is the last to fit.
    dir.Write("many.xml", RepeatedElements(c.element, c.limit + 1));
    CMenu menu;
    ASSERT_EQ(menu.LoadMenu("many.xml"), 1);
    // Same order as the rows of cases, because the row number picks the count. A new kind needs an
    // entry here and in lastNames as well.
    const int counts[] = {menu.buttonCount, menu.sliderCount, menu.editCount, menu.imageCount,
                          menu.textCount};
    EXPECT_EQ(counts[&c - cases], c.limit);
    // The last one kept is the limit-th of the file.
    const std::string last = "e" + std::to_string(c.limit - 1);
    // The slots come from the kMax constants while the limits in cases are literals, so changing a
    // table size means changing its row too. Image has nullptr, which skips the name check and
    // leaves only its count and warning.
    const char* lastNames[] = {menu.buttons[kMaxMenuButtons - 1].name, menu.sliders[kMaxMenuSliders - 1].name,
                               menu.edits[kMaxMenuEdits - 1].name, nullptr,
                               menu.texts[kMaxMenuTexts - 1].name};
    if (lastNames[&c - cases] != nullptr) {
      EXPECT_EQ(lastNames[&c - cases], last);
    }
    EXPECT_EQ(CountOf(dir.Read("applog.htm"), c.warning), 1);
  }
}

TEST(MenuLoad, OverlongValuesAreCutToTheirFields) {
  TempDir dir;
  // Each value is longer than its field: 60 characters are cut to 39, 150 to 99 and the 120 of
  // bgImage to 79.
  const std::string longName(60, 'n');
  const std::string longText(150, 't');
  dir.Write("long.xml", "<Screen bgImage=\"" + std::string(120, 'b') + "\"><Button name=\"" + longName +
                            "\"/><Text text=\"" + longText + "\"/></Screen>");
  CMenu menu;
  ASSERT_EQ(menu.LoadMenu("long.xml"), 1);
  // Comparing whole strings checks the length and the terminator too, since the std::string is
  // read from the field up to its first zero byte.
  EXPECT_EQ(std::string(menu.bgImage), std::string(79, 'b'));
  EXPECT_EQ(std::string(menu.buttons[0].name), std::string(39, 'n'));
  EXPECT_EQ(std::string(menu.texts[0].text), std::string(99, 't'));
}

TEST(MenuLoad, DocumentWithoutScreenIsAnEmptyMenu) {
  TempDir dir;
  dir.Write("noscreen.xml", "<Menu><Button name=\"a\"/></Menu>");
  CMenu menu;
  // Fills the tables first, so the zero counts below must come from the second load. Unlike a
  // malformed file, a document without Screen counts as loaded and clears what was there.
  ASSERT_EQ(menu.LoadMenu(FixturePath("menu-test.xml").c_str()), 1);
  EXPECT_EQ(menu.LoadMenu("noscreen.xml"), 1);
  EXPECT_EQ(menu.buttonCount + menu.sliderCount + menu.editCount + menu.imageCount + menu.textCount, 0);
  EXPECT_EQ(CountOf(dir.Read("applog.htm"), "WARNING: No Screen element in menu - noscreen.xml"), 1);
}

TEST(MenuLoad, StoredStateComesBackOnlyForTogglesAndSliders) {
  TempDir dir;
  // btnStart is not a toggle: its stored value is never read.
  dir.Write("config.ini", "[OPTIONS]\nFullscreen=1.9\nbtnStart=1\nSfxVolume=0.25\n");
  CMenu menu;
  // config.ini has to exist before this call, because the stored values are applied during the
  // load.
  ASSERT_EQ(menu.LoadMenu(FixturePath("menu-test.xml").c_str()), 1);
  EXPECT_EQ(menu.buttons[1].checked, 1);  // "1.9" truncated
  EXPECT_EQ(menu.buttons[0].checked, 0);
  // The stored 0.25 takes the place of the 0.75 this slider has without a config.ini entry.
  EXPECT_FLOAT_EQ(menu.sliders[0].value, 0.25f);
}
