// libFuzzer target for the bitmap font's glyph table in language.ini: every
// input is the language file; the glyph table is read into a fresh sprite
// manager and texts are laid out with it, as drawing them would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/Settings.h"
#include "media/BitmapFont.h"
#include "media/CSpriteManager.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.WriteLanguage(data, size);
  // The cell counts are shared and keep their last good values; every input starts from the defaults.
  g_SymbolsInRow = kDefaultSymbolsInRow;
  g_SymbolsInCol = kDefaultSymbolsInCol;

  auto sprites = std::make_unique<CSpriteManager>();
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  FUZZ_CHECK(g_SymbolsInRow > 0 && g_SymbolsInCol > 0 && g_SymbolsInRow * g_SymbolsInCol <= kMaxSymbols);

  char list[kSymbolListSize];
  snprintf(list, sizeof list, "%s", GetLanguageText("SymbolList"));
  float widths[kMaxSymbols];
  for (int i = 0; i < kMaxSymbols; ++i) widths[i] = sprites->GetSymbolWidth(i);
  for (int c = 1; c < 256; ++c) {
    const int k = sprites->SymbolIndex(char(c));
    FUZZ_CHECK(k >= -1 && k < kMaxSymbols);
    if (k >= 0) (void)SymbolRect(k);
  }
  BitmapTextLayout layout;
  for (unsigned flags : {0u, TXT_CENTRE, TXT_RIGHT}) {
    LayoutBitmapText(list, list, widths, 0.5f, 0.03f, flags, &layout);
    FUZZ_CHECK(layout.count >= 0 && layout.count <= kMaxTextLength);
    for (int i = 0; i < layout.count; ++i)
      FUZZ_CHECK(layout.glyphs[i].symbol >= 0 && layout.glyphs[i].symbol < kMaxSymbols);
  }
  return 0;
}
