// The system font: a proportional TrueType face rasterised once into a glyph
// atlas texture and drawn as pixel-sized text, used by the widgets, the popup
// messages and the frame-rate line. Characters 32 to 126 sit in rows filled
// left to right with a one-texel gap, white with four bits of coverage as
// alpha; text is drawn in batches of up to 50 glyphs per draw.
//
// Caller rules: create it, then InitDeviceObjects (atlas) and
// RestoreDeviceObjects (vertex buffer, state blocks) on the device; undo with
// InvalidateDeviceObjects and DeleteDeviceObjects before the device goes. A
// face that is not installed makes InitDeviceObjects fail (E_FAIL): the caller
// then draws no system-font text.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Result.h"

class RenderDevice;
class StateBlock;
class Texture;
class VertexBuffer;

constexpr int kSystemFontFaceSize = 80;
constexpr int kSystemFontFirstChar = 32;
constexpr int kSystemFontLastChar = 126;  // last character placed in the atlas
constexpr int kSystemFontCharSlots = 96;  // texture rectangles of characters 32 to 127
constexpr int kSystemFontGlyphsPerDraw = 50;
constexpr uint32_t SYSFONT_BOLD = 0x1;
constexpr uint32_t SYSFONT_ITALIC = 0x2;
constexpr uint32_t SYSFONT_FILTERED = 0x4;  // DrawText: linear filtering
constexpr int kScreenDpi = 96;              // the pixel height of a point size is taken at 96 dots per inch

struct TextExtent {
  int cx = 0, cy = 0;  // pixels
};

// Atlas side for a point height: 1024 above 40, 512 above 20, otherwise 256.
uint32_t SystemFontAtlasSide(uint32_t height);
// Em height in pixels of a point size at kScreenDpi, rounded as MulDiv rounds.
int SystemFontPixelHeight(uint32_t height, float textScale);

// Places characters 32..126 of the given pixel widths and one cell height into a side x side atlas,
// rows filled left to right with one-texel gaps. Writes each character's top-left texel into
// positions and its rectangle (left, top, right, bottom as fractions of side) into texCoords.
void LayoutSystemFontAtlas(const int widths[kSystemFontLastChar - kSystemFontFirstChar + 1], int cellHeight,
                           uint32_t side, float texCoords[kSystemFontCharSlots][4],
                           int positions[kSystemFontLastChar - kSystemFontFirstChar + 1][2]);

class CSystemFont {
 public:
  CSystemFont(const char* faceName, uint32_t height, uint32_t flags);
  ~CSystemFont();
  CSystemFont(const CSystemFont&) = delete;
  CSystemFont& operator=(const CSystemFont&) = delete;

  // Builds the atlas on device; the device's error when the texture cannot be made, E_FAIL without the face.
  [[nodiscard]] HRESULT InitDeviceObjects(RenderDevice* device);
  // Creates the vertex buffer (300 vertices) and the two state blocks.
  [[nodiscard]] HRESULT RestoreDeviceObjects();
  HRESULT InvalidateDeviceObjects();
  HRESULT DeleteDeviceObjects();

  // Width and height in pixels of text (lines split at '\n'); E_FAIL without text or output.
  [[nodiscard]] HRESULT GetTextExtent(const char* text, TextExtent* out) const;
  // Draws text with its top-left at (x, y) pixels; flags SYSFONT_FILTERED. E_FAIL without a device.
  HRESULT DrawText(float x, float y, uint32_t colour, const char* text, uint32_t flags = 0);

  uint32_t TextureWidth() const { return texWidth; }
  uint32_t TextureHeight() const { return texHeight; }
  float TextScale() const { return textScale; }
  Texture* AtlasTexture() const { return texture.get(); }
  // Atlas rectangle of character c (32..127): left, top, right, bottom as fractions.
  const float* CharRect(int c) const;

 private:
  char faceName[kSystemFontFaceSize] = {};
  uint32_t height = 0;  // points
  uint32_t flags = 0;
  RenderDevice* device = nullptr;
  std::unique_ptr<Texture> texture;
  std::unique_ptr<VertexBuffer> vertexBuffer;
  uint32_t texWidth = 0, texHeight = 0;
  float textScale = 1.0f;
  float texCoords[kSystemFontCharSlots][4] = {};
  std::unique_ptr<StateBlock> savedStates, drawStates;
};

// The system font in use, rebuilt at every device restoration; null in between; set by the application.
extern CSystemFont* gp_SystemFont;
