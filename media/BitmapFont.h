// The bitmap font's glyph table and text layout. The glyphs are cells of one
// image; language.ini says which character sits in which cell and how wide
// each glyph is, so a translation can bring its own alphabet. The sprite
// manager holds the font state and draws (CSpriteManager::PrintText); this
// module holds the text flags, the process-wide cell counts and the pure
// layout rules so they can be checked without a device.
//
// Caller rules: cell counts are shared by every bitmap font and keep their last
// good values; layout never writes more glyphs than kMaxTextLength.
#pragma once

#include <cstddef>

constexpr unsigned TXT_CENTRE = 0x1;       // centred on x
constexpr unsigned TXT_RIGHT = 0x2;        // ends at x (wins over TXT_CENTRE)
constexpr unsigned TXT_TEXEL_SIZE = 0x10;  // glyphs at the font texture's own pixel size; size ignored
constexpr unsigned TXT_LITERAL = 0x20;     // shown as given, no language lookup

constexpr int kMaxSymbols = 255;      // glyph widths stored
constexpr int kSymbolListSize = 256;  // characters of the font, terminator included
constexpr int kMaxTextLength = 255;   // longest text drawn; longer texts are cut
constexpr int kDefaultSymbolsInRow = 16;
constexpr int kDefaultSymbolsInCol = 8;
constexpr float kGlyphWidthUnit = 1.0f / 16.0f;  // width keys count sixteenths of a cell
constexpr float kGlyphSampledWidth = 0.94f;      // the right 6 percent of a cell is never sampled
constexpr float kGlyphSkippedTop = 0.08f;        // nor the top 8 percent

// Cells per row and rows of cells of every bitmap font (SYMBOLS_IN_ROW, SYMBOLS_IN_COL).
extern int g_SymbolsInRow;
extern int g_SymbolsInCol;

// Replaces both cell counts from their texts when both parse as "%d" and describe
// a usable grid (at least one cell, at most kMaxSymbols); true when replaced.
bool SetSymbolGrid(const char* inRow, const char* inCol);

// Name of the width key of cell row (counted from 1): "Line01_Width" .. "Line09_Width", "Line10_Width" ..
void SymbolWidthKey(int row, char* out, size_t outSize);

// Parses up to count comma-separated widths (sixteenths of a cell) into widths[0..count-1]
// as cell fractions. Stops at the first piece that does not parse and returns false;
// widths already read stay, so do the ones after the list's end.
bool ParseSymbolWidthRow(const char* value, int count, float* widths);

// First position of c in symbolList, -1 when absent.
int FindSymbol(const char* symbolList, char c);

// Texture rectangle of glyph k in the current cell grid.
struct GlyphRect {
  float tu0 = 0, tv0 = 0, tu1 = 0, tv1 = 0;
};
GlyphRect SymbolRect(int k);

// One drawn glyph of a laid-out line: its box centre x (screen fraction) and cell.
struct BitmapGlyph {
  float x = 0;
  int symbol = 0;
};

struct BitmapTextLayout {
  int count = 0;    // glyphs drawn (skipped characters excluded)
  float total = 0;  // line width in screen fractions
  BitmapGlyph glyphs[kMaxTextLength];
};

// Two-pass layout of text at x with glyph boxes g wide (screen fractions): the
// widths first, then the pen from glyph centre to glyph centre, placed by the
// TXT_CENTRE / TXT_RIGHT flags. At most kMaxTextLength characters are used.
void LayoutBitmapText(const char* text, const char* symbolList, const float* symbolWidths, float x, float g,
                      unsigned flags, BitmapTextLayout* out);
