// Bitmap-font glyph table rules and the two-pass text layout, without a device.
#include <gtest/gtest.h>

#include <cstring>

#include "media/BitmapFont.h"

namespace {

// The grid counts are globals shared by the tests in this program. The member initialisers copy
// them on construction and the destructor puts them back, even when a failed ASSERT leaves the
// test early.
struct GridGuard {
  int row = g_SymbolsInRow, col = g_SymbolsInCol;
  ~GridGuard() {
    g_SymbolsInRow = row;
    g_SymbolsInCol = col;
  }
};

}  // namespace

TEST(TextLayout, GridCountsChangeOnlyWhenBothParse) {
  GridGuard guard;
  g_SymbolsInRow = kDefaultSymbolsInRow;
  g_SymbolsInCol = kDefaultSymbolsInCol;
  // "10" is a valid count, but the row count must not change on its own when the column count
  // fails to parse.
  EXPECT_FALSE(SetSymbolGrid("10", "x"));
  EXPECT_FALSE(SetSymbolGrid("", "4"));
  EXPECT_EQ(g_SymbolsInRow, 16);
  EXPECT_EQ(g_SymbolsInCol, 8);
  // Grids without cells or larger than the width table are refused as well.
  EXPECT_FALSE(SetSymbolGrid("0", "8"));
  // 16 x 16 = 256 cells are refused, while 10 x 4 = 40 fit.
  EXPECT_FALSE(SetSymbolGrid("16", "16"));
  EXPECT_TRUE(SetSymbolGrid("10", "4"));
  EXPECT_EQ(g_SymbolsInRow, 10);
  EXPECT_EQ(g_SymbolsInCol, 4);
}

TEST(TextLayout, WidthKeysAndRowParsing) {
  char key[32];
  // Rows are numbered from 1 and padded to two digits, so the number 12 needs no extra zero.
  SymbolWidthKey(1, key, sizeof(key));
  EXPECT_STREQ(key, "Line01_Width");
  SymbolWidthKey(9, key, sizeof(key));
  EXPECT_STREQ(key, "Line09_Width");
  SymbolWidthKey(12, key, sizeof(key));
  EXPECT_STREQ(key, "Line12_Width");

  // The 9s mark elements the parser did not write. Stored widths are the listed numbers divided by
  // 16: 16 gives 1.0, 8 gives 0.5 and 2 gives 0.125.
  float widths[4] = {9, 9, 9, 9};
  EXPECT_TRUE(ParseSymbolWidthRow("16, 8,4,2,1", 4, widths));  // pieces beyond the row are ignored
  EXPECT_FLOAT_EQ(widths[0], 1.0f);
  EXPECT_FLOAT_EQ(widths[1], 0.5f);
  EXPECT_FLOAT_EQ(widths[3], 0.125f);

  float partial[4] = {9, 9, 9, 9};
  // Parsing stops at the first bad piece. Values before it stay written, so a false result can
  // leave a half-updated row.
  EXPECT_FALSE(ParseSymbolWidthRow("8,4,x,2", 4, partial));
  EXPECT_FLOAT_EQ(partial[0], 0.5f);
  EXPECT_FLOAT_EQ(partial[1], 0.25f);
  EXPECT_FLOAT_EQ(partial[2], 9.0f);
  EXPECT_FLOAT_EQ(partial[3], 9.0f);

  float shortList[4] = {9, 9, 9, 9};
  // A list shorter than the row is accepted, and the remaining widths keep their earlier values.
  EXPECT_TRUE(ParseSymbolWidthRow("8", 4, shortList));
  EXPECT_FLOAT_EQ(shortList[0], 0.5f);
  EXPECT_FLOAT_EQ(shortList[1], 9.0f);
}

TEST(TextLayout, SymbolIndexAndCellRectangles) {
  GridGuard guard;
  g_SymbolsInRow = 16;
  g_SymbolsInCol = 8;
  EXPECT_EQ(FindSymbol("ABCA", 'A'), 0);
  EXPECT_EQ(FindSymbol("ABCA", 'C'), 2);
  EXPECT_EQ(FindSymbol("ABC", ' '), -1);
  // The terminator must not count as a symbol; a plain strchr would find it at the end of the
  // list.
  EXPECT_EQ(FindSymbol("ABC", '\0'), -1);
  GlyphRect rect = SymbolRect(17);  // column 1, row 1
  EXPECT_FLOAT_EQ(rect.tu0, 1.0f / 16);
  // A cell is sampled over 94 percent of its width, and from 8 percent below its top down to its
  // bottom edge.
  EXPECT_FLOAT_EQ(rect.tu1, 1.94f / 16);
  EXPECT_FLOAT_EQ(rect.tv0, 1.08f / 8);
  EXPECT_FLOAT_EQ(rect.tv1, 2.0f / 8);
}

// Total width is 0.1 x (0.5 + 0.75 + 1.0) = 0.225. Each x is a glyph's centre: from a start of
// 0.5, A lies at 0.525, B at 0.5875 and C at 0.675. With both flags set, right alignment wins.
TEST(TextLayout, PenMovesByGlyphWidthsInEachAlignment) {
  float widths[kMaxSymbols] = {};
  widths[0] = 0.5f;   // A
  widths[1] = 0.75f;  // B
  widths[2] = 1.0f;   // C
  const float g = 0.1f;
  struct Case {
    unsigned flags;
    float start;  // where the line begins for x = 0.5
  } cases[] = {{0, 0.5f},
               {TXT_CENTRE, 0.5f - 0.225f / 2},
               {TXT_RIGHT, 0.5f - 0.225f},
               {TXT_RIGHT | TXT_CENTRE, 0.5f - 0.225f}};
  for (const Case& c : cases) {
    BitmapTextLayout layout;
    LayoutBitmapText("ABC", "ABC", widths, 0.5f, g, c.flags, &layout);
    ASSERT_EQ(layout.count, 3);
    EXPECT_FLOAT_EQ(layout.total, 0.225f);
    EXPECT_NEAR(layout.glyphs[0].x, c.start + 0.025f, 1e-6) << c.flags;
    EXPECT_NEAR(layout.glyphs[1].x, c.start + 0.05f + 0.0375f, 1e-6);
    EXPECT_NEAR(layout.glyphs[2].x, c.start + 0.125f + 0.05f, 1e-6);
    EXPECT_EQ(layout.glyphs[2].symbol, 2);
  }
}

TEST(TextLayout, SpacesAndUnknownCharactersAdvanceHalfACell) {
  float widths[kMaxSymbols] = {};
  widths[0] = 0.5f;
  const float g = 0.2f;
  BitmapTextLayout layout;
  LayoutBitmapText("A A?A", "A", widths, 0.0f, g, 0, &layout);
  // The space and the '?' produce no glyph entry but still widen the line, giving a total of 0.5.
  ASSERT_EQ(layout.count, 3);
  EXPECT_NEAR(layout.total, 3 * 0.1f + 2 * 0.1f, 1e-6);
  EXPECT_NEAR(layout.glyphs[0].x, 0.05f, 1e-6);
  // The gap adds half a cell, the next glyph a quarter cell plus its own half width.
  EXPECT_NEAR(layout.glyphs[1].x, 0.05f + 0.1f + 0.05f + 0.05f, 1e-6);
  EXPECT_NEAR(layout.glyphs[2].x, 0.25f + 0.1f + 0.05f + 0.05f, 1e-6);
}

TEST(TextLayout, OverlongTextIsCut) {
  float widths[kMaxSymbols] = {};
  widths[0] = 1.0f;
  char text[600];
  // The text is 599 characters plus the terminator. Both the glyph count and the total width stop
  // at kMaxTextLength, so alignment uses the cut text.
  memset(text, 'A', sizeof(text) - 1);
  text[sizeof(text) - 1] = '\0';
  BitmapTextLayout layout;
  LayoutBitmapText(text, "A", widths, 0.0f, 0.01f, 0, &layout);
  EXPECT_EQ(layout.count, kMaxTextLength);
  // The tolerance is wider than in the other tests because rounding adds up over many float
  // additions.
  EXPECT_NEAR(layout.total, kMaxTextLength * 0.01f, 1e-4);
}
