#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Settings.h"
#include "media/CSpriteManager.h"
#include "menus/CScores.h"
#include "platform/Window.h"
#include "tests/menus/MenuTestSupport.h"

namespace {

// Table 0 holding 1000, 900, ..., 100 under the names p0 .. p9.
void FillTable(CScores& s) {
  // Changes memory only; a test that needs these scores in the file calls SaveScores itself. The
  // scores descend, as the ranking expects: i = 3 gives p3 with 700.
  for (int i = 0; i < kScoresPerTable; ++i) {
    snprintf(s.data[0][i].name, kScoreNameSize, "p%d", i);
    s.data[0][i].score = static_cast<uint32_t>(1000 - 100 * i);
  }
}

void Type(CScores& s, const char* text) {
  // The cast keeps a character above 127 from being sign-extended into a huge wParam.
  for (const char* c = text; *c; ++c) s.HandleNameInput(WM_CHAR, static_cast<unsigned char>(*c));
}

}  // namespace

TEST(Scores, InsertRanksBelowEqualScoresAndDropsTheLast) {
  TempDir dir;
  CScores s;
  EXPECT_EQ(s.InsertScore(0, "zero"), 0);  // never enters an empty table
  FillTable(s);

  EXPECT_EQ(s.InsertScore(1000, "tie"), 1);  // equal to the best: second
  EXPECT_STREQ(s.data[0][0].name, "p0");
  EXPECT_STREQ(s.data[0][1].name, "tie");
  EXPECT_STREQ(s.data[0][2].name, "p1");
  EXPECT_STREQ(s.data[0][9].name, "p8");  // p9 pushed out
  // rank is a zero-based index, whereas the 1 returned by InsertScore only says that the score
  // entered.
  EXPECT_EQ(s.rank, 1);
  EXPECT_EQ(s.entering, 0);

  CScores before;
  memcpy(before.data, s.data, sizeof s.data);
  // After the tie moved everyone down, the tenth entry is p8 with 1000 - 800 = 200, so 200 is
  // refused and 201 below gets in.
  EXPECT_EQ(s.InsertScore(200, "low"), 0);  // ties the tenth: does not enter
  EXPECT_EQ(s.InsertScore(5, "lower"), 0);
  EXPECT_EQ(memcmp(before.data, s.data, sizeof s.data), 0);

  EXPECT_EQ(s.InsertScore(201, "last"), 1);
  EXPECT_STREQ(s.data[0][9].name, "last");
}

TEST(Scores, NamedInsertSavesAtOnceAndTheRecordRoundTripsByteForByte) {
  TempDir dir;
  CScores s;
  FillTable(s);
  s.data[7][3].score = 77;  // other tables travel with the block
  // 550 falls between p4 with 600 and p5 with 500, so it lands at index 5.
  ASSERT_EQ(s.InsertScore(550, "named"), 1);

  const std::string file = dir.Read("scores.ini");
  ASSERT_NE(file.find("[HIGH SCORES]"), std::string::npos);
  const size_t at = file.find("Data=");
  ASSERT_NE(at, std::string::npos);
  std::string value = file.substr(at + 5);
  value = value.substr(0, value.find_first_of("\r\n"));
  // Ten tables of 360 bytes make 3600 bytes, or 7200 hex digits; the remaining two digits are one
  // more byte.
  EXPECT_EQ(value.size(), 7202u);
  EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  CScores back;
  EXPECT_EQ(back.LoadScores(), 1);
  EXPECT_EQ(memcmp(back.data, s.data, sizeof s.data), 0);
  EXPECT_STREQ(back.data[0][5].name, "named");
  EXPECT_EQ(back.data[7][3].score, 77u);
  ASSERT_EQ(back.SaveScores(), 1);
  EXPECT_EQ(dir.Read("scores.ini"), file);
}

TEST(Scores, MissingDamagedOrResizedRecordLoadsAsEmpty) {
  TempDir dir;
  CScores s;
  // Filled before loading, so the zero score afterwards shows that a failed load clears the table.
  FillTable(s);
  EXPECT_EQ(s.LoadScores(), 0);  // no file
  EXPECT_EQ(s.data[0][0].score, 0u);

  FillTable(s);
  ASSERT_EQ(s.SaveScores(), 1);
  const std::string good = dir.Read("scores.ini");
  const size_t digit = good.find("Data=") + 5 + 100;
  std::string damaged = good;
  // Swaps one hex digit for another, so the length and format stay valid and only the content is
  // wrong.
  damaged[digit] = damaged[digit] == '0' ? '1' : '0';
  dir.Write("scores.ini", damaged);
  EXPECT_EQ(s.LoadScores(), 0);
  EXPECT_EQ(s.data[0][0].score, 0u);

  std::string shorter = good;
  // Two digits are one whole byte, so the record stays well-formed hex but is too short.
  shorter.erase(digit, 2);
  dir.Write("scores.ini", shorter);
  FillTable(s);
  EXPECT_EQ(s.LoadScores(), 0);
  EXPECT_EQ(s.data[0][0].score, 0u);
}

TEST(Scores, TypedNameIsConfirmedWithEnterOrDroppedWithEscape) {
  TempDir dir;
  CScores s;
  FillTable(s);
  // Escape brings back the stored table, so one has to be saved before the entry opens.
  ASSERT_EQ(s.SaveScores(), 1);
  const std::string stored = dir.Read("scores.ini");

  ASSERT_EQ(s.InsertScore(950, ""), 1);
  EXPECT_EQ(s.entering, 1);
  EXPECT_EQ(s.rank, 1);
  EXPECT_EQ(dir.Read("scores.ini"), stored);  // not saved before the name is confirmed

  s.HandleNameInput(WM_KEYDOWN, VK_RETURN);  // empty name: entry stays open
  EXPECT_EQ(s.entering, 1);
  s.HandleNameInput(WM_KEYDOWN, VK_BACK);  // nothing to remove
  // Windows delivers these keys twice, as WM_KEYDOWN and as WM_CHAR with codes 8 and 13; only the
  // first may act.
  s.HandleNameInput(WM_CHAR, VK_BACK);     // backspace and Enter characters are not typed
  s.HandleNameInput(WM_CHAR, VK_RETURN);
  EXPECT_STREQ(s.data[0][1].name, "");

  Type(s, "ABCDEFGHIJKLMNOPQ");  // the 17th character is ignored
  EXPECT_STREQ(s.data[0][1].name, "ABCDEFGHIJKLMNOP");
  s.HandleNameInput(WM_KEYDOWN, VK_BACK);
  EXPECT_STREQ(s.data[0][1].name, "ABCDEFGHIJKLMNO");

  // Escape drops the entry: the table is the stored one, p9 included.
  s.HandleNameInput(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(s.entering, 0);
  EXPECT_STREQ(s.data[0][1].name, "p1");
  EXPECT_STREQ(s.data[0][9].name, "p9");
  Type(s, "x");  // not entering: ignored
  EXPECT_STREQ(s.data[0][1].name, "p1");

  ASSERT_EQ(s.InsertScore(950, ""), 1);
  Type(s, "Ace");
  s.HandleNameInput(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(s.entering, 0);
  CScores back;
  ASSERT_EQ(back.LoadScores(), 1);
  EXPECT_STREQ(back.data[0][1].name, "Ace");
  EXPECT_EQ(back.data[0][1].score, 950u);
}

TEST(Scores, SelectedTableTakesTheInsertAndBadIndicesAreIgnored) {
  TempDir dir;
  CScores s;
  s.SelectTable(3);
  // Valid indices end at 9, so this call leaves table 3 selected.
  s.SelectTable(10);
  EXPECT_EQ(s.table, 3u);
  ASSERT_EQ(s.InsertScore(42, "t3"), 1);
  // Table 3 entry 0 sits at byte 3 * 360 of the block.
  const char* block = reinterpret_cast<const char*>(s.data);
  EXPECT_STREQ(block + 3 * 360, "t3");
  uint32_t score = 0;
  // The score follows the 32 bytes of the name; memcpy reads it without needing an aligned
  // pointer.
  memcpy(&score, block + 3 * 360 + 32, sizeof score);
  EXPECT_EQ(score, 42u);
  EXPECT_EQ(s.data[0][0].score, 0u);
}

TEST(ScoresNames, HoldOnlyCharactersTheFontDraws) {
  TempDir dir;
  // Latin-1 bytes, as language.ini is written: A, B, e acute and the digit 1.
  dir.Write("language.ini",
            "[English]\nSymbolList=AB\xE9"
            "1\n");
  char savedLanguage[sizeof g_LanguageName];
  memcpy(savedLanguage, g_LanguageName, sizeof savedLanguage);
  strcpy(g_LanguageName, "English");
  ReloadSettingFiles();
  g_SpriteManager.LoadSymbolWidths("font-missing.png");

  CScores s;
  ASSERT_EQ(s.InsertScore(500, ""), 1);
  const uintptr_t typed[] = {'A',   '\t',  // Tab is no character of a name
                             0x141,        // L with stroke: beyond one byte, never cut to its low byte ("A")
                             0xE9,         // e acute: in the font
                             'C',          // not in this font
                             ' ',          // a blank needs no glyph
                             0x7F,  0x85, 0x10041, '1'};
  for (uintptr_t c : typed) s.HandleNameInput(WM_CHAR, c);
  EXPECT_STREQ(s.data[0][0].name, "A\xE9 1");

  memcpy(g_LanguageName, savedLanguage, sizeof savedLanguage);
  ReloadSettingFiles();
}

TEST(Scores, LeavingNameEntryKeepsTheRowAsShownAndRowsCanBeFoundAndRemoved) {
  TempDir dir;
  CScores s;
  FillTable(s);
  int told = 0;
  s.onEntrySaved = [&](const ScoreEntry& e) {
    ++told;
    EXPECT_EQ(e.score, 950u);
  };
  ASSERT_EQ(s.InsertScore(950, ""), 1);
  Type(s, "Zed");
  EXPECT_EQ(told, 0);
  s.FinishNameEntry();
  EXPECT_EQ(s.entering, 0);
  EXPECT_EQ(told, 1);
  s.FinishNameEntry();  // not entering: nothing more
  EXPECT_EQ(told, 1);
  CScores back;
  ASSERT_EQ(back.LoadScores(), 1);
  EXPECT_STREQ(back.data[0][1].name, "Zed");

  EXPECT_EQ(s.FindEntry(950, "Zed"), 1);
  EXPECT_EQ(s.FindEntry(950, "Zee"), -1);
  EXPECT_EQ(s.FindEntry(900, "Zed"), -1);
  s.RemoveEntry(1);
  EXPECT_STREQ(s.data[0][1].name, "p1");
  EXPECT_EQ(s.data[0][9].score, 0u);
  s.RemoveEntry(10);  // out of range: nothing
  EXPECT_STREQ(s.data[0][8].name, "p8");
}
