// Bitmap-font text on the sprite manager: the glyph table from language.ini
// and the drawing of texts glyph by glyph (or as an image).
#include <cstdio>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "media/CSpriteManager.h"
#include "platform/RenderDevice.h"

namespace {

// Copies a language text out of the shared result buffer (cut to the buffer).
void CopyText(char* out, size_t outSize, const char* text) {
  snprintf(out, outSize, "%s", text ? text : "");
}

}  // namespace

void CSpriteManager::LoadSymbolWidths(const char* file) {
  // The name may live in the shared language buffer or in fontFile itself; copy it first.
  char name[kFontFileSize];
  CopyText(name, sizeof(name), file);

  // Each language text is copied out before the next is asked for, because the results share one
  // buffer.
  CopyText(symbolList, sizeof(symbolList), GetLanguageText("SymbolList"));
  // A null result is kept: PrintText then draws no glyphs but can still draw image texts.
  fontTexture = GetTexture(name);
  memcpy(fontFile, name, sizeof(fontFile));

  char inRow[kSettingTextSize], inCol[kSettingTextSize];
  CopyText(inRow, sizeof(inRow), GetLanguageText("SYMBOLS_IN_ROW"));
  CopyText(inCol, sizeof(inCol), GetLanguageText("SYMBOLS_IN_COL"));
  SetSymbolGrid(inRow, inCol);

  // The widths are read on the first call and then serve the fonts loaded later, while the symbol
  // list and grid above are read anew each time. A row that fails to parse is logged and not tried
  // again.
  if (widthsLoaded) return;
  for (int row = 1; row <= g_SymbolsInCol; ++row) {
    char key[32], value[kSettingTextSize];
    SymbolWidthKey(row, key, sizeof(key));
    CopyText(value, sizeof(value), GetLanguageText(key));
    // Rows lie one after another: with 16 symbols in a row, row 2 fills symbolWidths from index 16
    // to 31.
    if (!ParseSymbolWidthRow(value, g_SymbolsInRow, &symbolWidths[(row - 1) * g_SymbolsInRow]))
      LogMessage("Can't load symbol width from 'language.ini'", 0);
  }
  widthsLoaded = 1;
}

void CSpriteManager::ReloadGlyphTable() {
  widthsLoaded = 0;
  for (float& w : symbolWidths) w = 0.0f;
  char name[kFontFileSize];
  CopyText(name, sizeof(name), fontFile);
  LoadSymbolWidths(name);
}

int CSpriteManager::SymbolIndex(char c) const {
  return FindSymbol(symbolList, c);
}

float CSpriteManager::GetSymbolWidth(int index) const {
  return index >= 0 && index < kMaxSymbols ? symbolWidths[index] : 0.0f;
}

int CSpriteManager::PrintText(float x, float y, float size, uint32_t colour, uint32_t flags,
                              const char* key) {
  if (key == nullptr) return 0;
  char text[kMaxTextLength + 1];
  ShownText(flags, key, text, sizeof(text));

  float screenW = 0, screenH = 0;
  GetScreenSizeF(&screenW, &screenH);
  if (screenW <= 0 || screenH <= 0) return 0;

  if (strstr(text, ".png") != nullptr || strstr(text, ".tga") != nullptr) {
    Texture* image = GetTexture(text);
    int tw = 0, th = 0;
    GetTextureSize(image, &tw, &th);
    // An image that cannot be loaded has no proportions to keep; nothing is drawn.
    if (image == nullptr || th == 0) return 0;
    float w = 0, h = 0;
    uint32_t spriteFlags = SPR_ALPHA;
    if (flags & TXT_TEXEL_SIZE) {
      w = static_cast<float>(tw) / screenW;
      h = static_cast<float>(th) / screenH;
      spriteFlags |= SPR_TEXEL_SIZE;
    } else {
      h = size;
      w = size * (static_cast<float>(tw) / static_cast<float>(th)) * (screenH / screenW);
    }
    float centre = x + w / 2.0f;
    if (flags & TXT_RIGHT)
      centre = x - w / 2.0f;
    else if (flags & TXT_CENTRE)
      centre = x;
    DrawSprite(image, centre, y, w, h, 0, 0, 1, 1, colour, spriteFlags);
    return 0;
  }

  if (fontTexture == nullptr || device == nullptr) return 0;
  int texW = 0, texH = 0;
  GetTextureSize(fontTexture, &texW, &texH);
  const float cellW = static_cast<float>(texW) / static_cast<float>(g_SymbolsInRow);
  const float cellH = static_cast<float>(texH) / static_cast<float>(g_SymbolsInCol);
  const float cw = cellW / screenW, ch = cellH / screenH;
  if (ch <= 0) return 0;
  const float g = (flags & TXT_TEXEL_SIZE) ? cw : size * cw / ch;

  BitmapTextLayout layout;
  LayoutBitmapText(text, symbolList, symbolWidths, x, g, flags, &layout);
  const uint32_t spriteFlags = (flags & TXT_TEXEL_SIZE) ? SPR_TEXEL_SIZE : 0;
  for (int i = 0; i < layout.count; ++i) {
    const GlyphRect rect = SymbolRect(layout.glyphs[i].symbol);
    SetAlphaBlending();
    DrawSprite(fontTexture, layout.glyphs[i].x, y, g, size, rect.tu0, rect.tv0, rect.tu1, rect.tv1, colour,
               spriteFlags);
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
  }
  return 0;
}

void CSpriteManager::ShownText(uint32_t flags, const char* key, char* out, size_t outSize) {
  if (flags & TXT_LITERAL) {
    CopyText(out, outSize, key);
  } else {
    const char* translation = GetLanguageText(key);
    CopyText(out, outSize, translation[0] != '\0' ? translation : key);
  }
}

float CSpriteManager::MeasureText(float size, uint32_t flags, const char* key) {
  if (key == nullptr) return 0.0f;
  char text[kMaxTextLength + 1];
  ShownText(flags, key, text, sizeof(text));
  float screenW = 0, screenH = 0;
  GetScreenSizeF(&screenW, &screenH);
  if (screenW <= 0 || screenH <= 0) return 0.0f;
  if (strstr(text, ".png") != nullptr || strstr(text, ".tga") != nullptr) {
    int tw = 0, th = 0;
    GetTextureSize(GetTexture(text), &tw, &th);
    if (th == 0) return 0.0f;
    if (flags & TXT_TEXEL_SIZE) return static_cast<float>(tw) / screenW;
    return size * (static_cast<float>(tw) / static_cast<float>(th)) * (screenH / screenW);
  }
  if (fontTexture == nullptr) return 0.0f;
  int texW = 0, texH = 0;
  GetTextureSize(fontTexture, &texW, &texH);
  const float cw = static_cast<float>(texW) / static_cast<float>(g_SymbolsInRow) / screenW;
  const float ch = static_cast<float>(texH) / static_cast<float>(g_SymbolsInCol) / screenH;
  if (ch <= 0) return 0.0f;
  BitmapTextLayout layout;
  LayoutBitmapText(text, symbolList, symbolWidths, 0.0f, (flags & TXT_TEXEL_SIZE) ? cw : size * cw / ch,
                   flags, &layout);
  return layout.total;
}

int CSpriteManager::Print(float x, float y, float size, uint32_t colour, uint32_t flags, const char* key) {
  PrintText(x, y, size, colour, flags, key);
  return 1;
}
