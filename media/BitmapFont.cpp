// Glyph table parsing and the two-pass bitmap text layout.
#include "media/BitmapFont.h"

#include <cstdio>
#include <cstring>

int g_SymbolsInRow = kDefaultSymbolsInRow;
int g_SymbolsInCol = kDefaultSymbolsInCol;

// Both counts are replaced together or not at all. The cell limit is tested by division, so a huge
// product cannot overflow: 16 cells per row allow at most 255 / 16 = 15 rows.
bool SetSymbolGrid(const char* inRow, const char* inCol) {
  int row = 0, col = 0;
  if (inRow == nullptr || inCol == nullptr) return false;
  if (sscanf(inRow, "%d", &row) != 1 || sscanf(inCol, "%d", &col) != 1) return false;
  // A grid without cells would divide by zero in every layout; one larger than the
  // width table would index past it.
  if (row <= 0 || col <= 0 || row > kMaxSymbols || col > kMaxSymbols / row) return false;
  g_SymbolsInRow = row;
  g_SymbolsInCol = col;
  return true;
}

void SymbolWidthKey(int row, char* out, size_t outSize) {
  snprintf(out, outSize, row < 10 ? "Line0%d_Width" : "Line%d_Width", row);
}

bool ParseSymbolWidthRow(const char* value, int count, float* widths) {
  const char* piece = value;
  // An empty piece, as in "8,,4", does not parse and returns false, while a trailing comma merely
  // ends the loop. The value "8,12" gives 0.5 and 0.75.
  for (int j = 0; j < count && piece != nullptr && *piece != '\0'; ++j) {
    const char* comma = strchr(piece, ',');
    char text[64];
    size_t length = comma != nullptr ? static_cast<size_t>(comma - piece) : strlen(piece);
    if (length >= sizeof(text)) length = sizeof(text) - 1;
    memcpy(text, piece, length);
    text[length] = '\0';
    float width = 0;
    if (sscanf(text, "%f", &width) != 1) return false;
    widths[j] = width * kGlyphWidthUnit;
    piece = comma != nullptr ? comma + 1 : nullptr;
  }
  return true;
}

int FindSymbol(const char* symbolList, char c) {
  // strchr also matches the terminator, so without this test '\0' would return the list's length
  // as if it were a cell.
  if (symbolList == nullptr || c == '\0') return -1;
  const char* found = strchr(symbolList, c);
  return found != nullptr ? static_cast<int>(found - symbolList) : -1;
}

// In a 16 by 8 grid glyph 18 is column 2, row 1: tu runs from 2 / 16 = 0.125 to 2.94 / 16 = 0.184,
// tv from 1.08 / 8 = 0.135 to 2 / 8 = 0.25.
GlyphRect SymbolRect(int k) {
  const int column = k % g_SymbolsInRow, row = k / g_SymbolsInRow;
  const float inRow = static_cast<float>(g_SymbolsInRow), inCol = static_cast<float>(g_SymbolsInCol);
  GlyphRect rect;
  rect.tu0 = static_cast<float>(column) / inRow;
  rect.tu1 = (static_cast<float>(column) + kGlyphSampledWidth) / inRow;
  rect.tv0 = (static_cast<float>(row) + kGlyphSkippedTop) / inCol;
  rect.tv1 = (static_cast<float>(row) + 1.0f) / inCol;
  return rect;
}

void LayoutBitmapText(const char* text, const char* symbolList, const float* symbolWidths, float x, float g,
                      unsigned flags, BitmapTextLayout* out) {
  // Cleared before the null test, so a null text gives an empty layout even when out is reused.
  out->count = 0;
  out->total = 0;
  if (text == nullptr) return;
  const float half = g / 2.0f;
  int symbols[kMaxTextLength];
  float widths[kMaxTextLength];
  int length = 0;
  for (; length < kMaxTextLength && text[length] != '\0'; ++length) {
    symbols[length] = FindSymbol(symbolList, text[length]);
    widths[length] = symbols[length] < 0 ? half : symbolWidths[symbols[length]] * g;
    out->total += widths[length];
  }

  float start = x;
  if (flags & TXT_RIGHT)
    start = x - out->total;
  else if (flags & TXT_CENTRE)
    start = x - out->total / 2.0f;

  // The pen marks the centre of the current glyph, measured from the line start.
  float pen = 0;
  for (int i = 0; i < length; ++i) {
    if (symbols[i] < 0) {
      pen += half;
      continue;
    }
    // Half the previous width plus half the own one: widths 0.02 and 0.04 put the centres at 0.01
    // and 0.01 + 0.01 + 0.02 = 0.04.
    pen += i == 0 ? widths[0] / 2.0f : widths[i - 1] / 2.0f + widths[i] / 2.0f;
    BitmapGlyph& glyph = out->glyphs[out->count++];
    glyph.x = start + pen;
    glyph.symbol = symbols[i];
  }
}
