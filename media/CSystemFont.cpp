// The system font's glyph atlas (rasterised through the TrueType service) and
// its batched text drawing.
#include "media/CSystemFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/RenderDevice.h"
#include "platform/TrueType.h"

// Packs the characters of a TrueType face into one square texture and draws text as quads cut from
// it. InitDeviceObjects comes first and builds the texture and the table of rectangles that
// CharRect, GetTextExtent and DrawText read. RestoreDeviceObjects then makes the vertex buffer and
// two state blocks, without which DrawText returns E_FAIL. InvalidateDeviceObjects drops what
// RestoreDeviceObjects made, so the two belong around a device reset; DeleteDeviceObjects drops
// the texture and forgets the device.
CSystemFont* gp_SystemFont = nullptr;

namespace {

constexpr int kPlacedChars = kSystemFontLastChar - kSystemFontFirstChar + 1;
constexpr uint32_t kLargeHeight = 40, kMediumHeight = 20;  // points: above these the atlas grows
constexpr uint32_t kLargeSide = 1024, kMediumSide = 512, kSmallSide = 256;
constexpr int kPointsPerInch = 72;

// Pre-transformed glyph vertex: position, 1/w, diffuse, one texture pair (28 bytes).
struct FontVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float tu, tv;
};
static_assert(sizeof(FontVertex) == 28);
constexpr uint32_t kFontFvf = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;
constexpr uint32_t kMaxVertices = kSystemFontGlyphsPerDraw * 6;
// The count grows by 6, so the buffer is drawn as soon as it is full and each new glyph finds room
// for a whole quad.
constexpr uint32_t kFlushAbove = kMaxVertices - 6;  // vertices in the buffer before it is drawn
constexpr float kGlyphDepth = 0.9f;
constexpr float kHalfPixel = 0.5f;
constexpr uint32_t kAlphaReference = 0x08;

// Multiplies in 64 bits so the product cannot overflow, and rounds to the nearest for a positive
// c. 11 x 96 / 72 is 14.67: 1056 + 36 = 1092, and 1092 / 72 gives 15.
int MulDiv(int a, int b, int c) {
  const int64_t product = static_cast<int64_t>(a) * b;
  return static_cast<int>((product + (product >= 0 ? c / 2 : -c / 2)) / c);
}

}  // namespace

// Each limit belongs to the smaller side: 20 gives 256, 21 to 40 give 512, and 41 gives 1024.
uint32_t SystemFontAtlasSide(uint32_t height) {
  if (height > kLargeHeight) return kLargeSide;
  if (height > kMediumHeight) return kMediumSide;
  return kSmallSide;
}

int SystemFontPixelHeight(uint32_t height, float textScale) {
  return MulDiv(static_cast<int>(static_cast<float>(height) * textScale), kScreenDpi, kPointsPerInch);
}

void LayoutSystemFontAtlas(const int widths[kPlacedChars], int cellHeight, uint32_t side,
                           float texCoords[kSystemFontCharSlots][4], int positions[kPlacedChars][2]) {
  const float s = static_cast<float>(side);
  int x = 0, y = 0;
  for (int i = 0; i < kPlacedChars; ++i) {
    const int width = widths[i];
    // The extra 1 leaves an empty texel between neighbours, which keeps linear filtering from
    // mixing in the next glyph. With side 256 and x = 240, a width of 15 still fits and a width of
    // 16 starts a new row.
    if (x + width + 1 > static_cast<int>(side)) {
      x = 0;
      y += cellHeight + 1;
    }
    positions[i][0] = x;
    positions[i][1] = y;
    texCoords[i][0] = static_cast<float>(x) / s;
    texCoords[i][1] = static_cast<float>(y) / s;
    texCoords[i][2] = static_cast<float>(x + width) / s;
    texCoords[i][3] = static_cast<float>(y + cellHeight) / s;
    x += width + 1;
  }
}

CSystemFont::CSystemFont(const char* aFaceName, uint32_t aHeight, uint32_t aFlags)
    : height(aHeight), flags(aFlags) {
  snprintf(faceName, sizeof(faceName), "%s", aFaceName != nullptr ? aFaceName : "");
}

CSystemFont::~CSystemFont() {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

const float* CSystemFont::CharRect(int c) const {
  // Characters outside the table get the rectangle of the first one, so the result is not null.
  if (c < kSystemFontFirstChar || c >= kSystemFontFirstChar + kSystemFontCharSlots) return texCoords[0];
  return texCoords[c - kSystemFontFirstChar];
}

HRESULT CSystemFont::InitDeviceObjects(RenderDevice* aDevice) {
  if (aDevice == nullptr) return E_FAIL;
  device = aDevice;

  uint32_t side = SystemFontAtlasSide(height);
  textScale = 1.0f;
  DeviceCaps caps;
  device->GetDeviceCaps(&caps);
  if (caps.maxTextureWidth > 0 && caps.maxTextureWidth < side) {
    // When the device cannot hold the wanted side, the glyphs are rasterised smaller and DrawText
    // divides their size by textScale to make up for it. A side of 1024 with a limit of 512 gives
    // textScale 0.5.
    textScale = static_cast<float>(caps.maxTextureWidth) / static_cast<float>(side);
    side = caps.maxTextureWidth;
  }
  texWidth = texHeight = side;

  texture.reset();
  HRESULT hr = device->CreateTexture(side, side, 1, FMT_A4R4G4B4, &texture);
  if (Failed(hr)) {
    // A null device marks the object as not ready, so RestoreDeviceObjects and DrawText return
    // E_FAIL.
    device = nullptr;
    return hr;
  }

  TrueTypeFace* face = TrueTypeOpenFace(faceName, (flags & SYSFONT_BOLD) != 0, (flags & SYSFONT_ITALIC) != 0);
  if (face == nullptr || !TrueTypeSetPixelHeight(face, SystemFontPixelHeight(height, textScale))) {
    TrueTypeCloseFace(face);
    texture.reset();
    device = nullptr;
    return E_FAIL;
  }
  const int cellHeight = TrueTypeGetMetrics(face).height;
  int widths[kPlacedChars];
  for (int i = 0; i < kPlacedChars; ++i)
    widths[i] = TrueTypeAdvance(face, static_cast<uint32_t>(kSystemFontFirstChar + i));
  int positions[kPlacedChars][2];
  // Slots that the layout does not fill keep a zero rectangle and so take up no width in a text.
  memset(texCoords, 0, sizeof(texCoords));
  LayoutSystemFontAtlas(widths, cellHeight, side, texCoords, positions);

  // Each glyph is drawn clipped to its own cell, as an opaque text cell would be.
  std::vector<uint8_t> coverage(static_cast<size_t>(side) * side, 0);
  for (int i = 0; i < kPlacedChars; ++i) {
    const int x = positions[i][0], y = positions[i][1];
    // Rows only move down, so once one starts below the texture the later ones do too. Stopping
    // here, and limiting cellH for a row that crosses the bottom edge, keeps the glyphs inside
    // coverage.
    if (y >= static_cast<int>(side)) break;
    const int cellW = widths[i];
    const int cellH = std::min(cellHeight, static_cast<int>(side) - y);
    TrueTypeDrawChar(face, static_cast<uint32_t>(kSystemFontFirstChar + i),
                     coverage.data() + static_cast<size_t>(y) * side + static_cast<size_t>(x), cellW, cellH,
                     side, 0, 0);
  }
  TrueTypeCloseFace(face);

  LockedRect locked;
  hr = texture->LockRect(0, &locked);
  if (Failed(hr)) {
    texture.reset();
    device = nullptr;
    return hr;
  }
  for (uint32_t row = 0; row < side; ++row) {
    // Rows are pitch bytes apart, which may be more than side x 2.
    auto* texels = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.bits) +
                                               static_cast<size_t>(row) * locked.pitch);
    for (uint32_t col = 0; col < side; ++col) {
      // The top 4 bits of the coverage become alpha over white, so the vertex colour tints the
      // glyph. A coverage of 200 is 0xC8, which makes a = 0xC and the texel 0xCFFF; anything below
      // 16 turns fully transparent.
      const uint16_t a = coverage[static_cast<size_t>(row) * side + col] >> 4;
      texels[col] = a > 0 ? static_cast<uint16_t>((a << 12) | 0x0FFF) : 0;
    }
  }
  return texture->UnlockRect(0);
}

HRESULT CSystemFont::RestoreDeviceObjects() {
  if (device == nullptr) return E_FAIL;
  HRESULT hr = device->CreateVertexBuffer(kMaxVertices * sizeof(FontVertex), USAGE_WRITEONLY | USAGE_DYNAMIC,
                                          0, Pool::Default, &vertexBuffer);
  if (Failed(hr)) return hr;

  // Both blocks record the same list of states. drawStates keeps these values, while DrawText
  // refills savedStates from the device before each text. A state that DrawText changes has to be
  // on this list to be restored; the vertex format and stream source are not on it and stay
  // changed.
  for (std::unique_ptr<StateBlock>* block : {&savedStates, &drawStates}) {
    hr = device->BeginStateBlock();
    if (Failed(hr)) return hr;
    // The blocks refer to this texture, so they have to be made again after InitDeviceObjects
    // creates another.
    device->SetTexture(0, texture.get());
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device->SetRenderState(RS_ALPHATESTENABLE, 1);
    device->SetRenderState(RS_ALPHAREF, kAlphaReference);
    device->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
    device->SetRenderState(RS_FILLMODE, FILL_SOLID);
    device->SetRenderState(RS_CULLMODE, CULL_CCW);
    device->SetRenderState(RS_ZENABLE, 0);
    device->SetRenderState(RS_STENCILENABLE, 0);
    device->SetRenderState(RS_CLIPPING, 1);
    device->SetRenderState(RS_EDGEANTIALIAS, 0);
    device->SetRenderState(RS_CLIPPLANEENABLE, 0);
    device->SetRenderState(RS_VERTEXBLEND, VBF_DISABLE);
    device->SetRenderState(RS_INDEXEDVERTEXBLENDENABLE, 0);
    device->SetRenderState(RS_FOGENABLE, 0);
    SetStage0TextureTimesDiffuse(device);
    device->SetTextureStageState(0, TSS_MINFILTER, TEXF_POINT);
    device->SetTextureStageState(0, TSS_MAGFILTER, TEXF_POINT);
    device->SetTextureStageState(0, TSS_MIPFILTER, TEXF_NONE);
    device->SetTextureStageState(0, TSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, 0);
    device->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
    hr = device->EndStateBlock(block);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

HRESULT CSystemFont::InvalidateDeviceObjects() {
  vertexBuffer.reset();
  savedStates.reset();
  drawStates.reset();
  return S_OK;
}

HRESULT CSystemFont::DeleteDeviceObjects() {
  texture.reset();
  device = nullptr;
  return S_OK;
}

HRESULT CSystemFont::GetTextExtent(const char* text, TextExtent* out) const {
  if (text == nullptr || out == nullptr) return E_FAIL;
  // The total starts at one row, so an empty text measures 0 wide and one row high, and each
  // newline adds a row. The width is that of the widest line.
  const float rowHeight = (texCoords[0][3] - texCoords[0][1]) * static_cast<float>(texHeight);
  float x = 0, width = 0, total = rowHeight;
  for (const char* p = text; *p != '\0'; ++p) {
    const int c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      x = 0;
      total += rowHeight;
      continue;
    }
    if (c < kSystemFontFirstChar || c >= kSystemFontFirstChar + kSystemFontCharSlots) continue;
    const float* rect = texCoords[c - kSystemFontFirstChar];
    x += (rect[2] - rect[0]) * static_cast<float>(texWidth);
    if (x > width) width = x;
  }
  out->cx = static_cast<int>(width);
  out->cy = static_cast<int>(total);
  return S_OK;
}

HRESULT CSystemFont::DrawText(float x, float y, uint32_t colour, const char* text, uint32_t drawFlags) {
  if (device == nullptr || vertexBuffer == nullptr || savedStates == nullptr || drawStates == nullptr)
    return E_FAIL;
  if (text == nullptr) return E_FAIL;

  // The capture has to come before drawStates is applied, or the caller's settings would be lost.
  device->CaptureStateBlock(savedStates.get());
  device->ApplyStateBlock(drawStates.get());
  device->SetVertexFormat(kFontFvf);
  device->SetStreamSource(0, vertexBuffer.get(), sizeof(FontVertex));
  // Has to follow the state block, which sets point filtering.
  if (drawFlags & SYSFONT_FILTERED) {
    device->SetTextureStageState(0, TSS_MINFILTER, TEXF_LINEAR);
    device->SetTextureStageState(0, TSS_MAGFILTER, TEXF_LINEAR);
  }

  const float startX = x;
  const float rowHeight = (texCoords[0][3] - texCoords[0][1]) * static_cast<float>(texHeight);
  void* data = nullptr;
  HRESULT hr = vertexBuffer->Lock(0, 0, &data, LOCK_DISCARD);
  if (Failed(hr)) {
    device->ApplyStateBlock(savedStates.get());
    return hr;
  }
  auto* vertices = static_cast<FontVertex*>(data);
  uint32_t count = 0;  // vertices written since the last draw
  for (const char* p = text; *p != '\0'; ++p) {
    // Where char is signed, characters from 128 up would turn negative without this cast and fail
    // the range test below.
    const int c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      x = startX;
      y += rowHeight;
      continue;
    }
    if (c < kSystemFontFirstChar || c >= kSystemFontFirstChar + kSystemFontCharSlots) continue;
    const float* rect = texCoords[c - kSystemFontFirstChar];
    const float w = (rect[2] - rect[0]) * static_cast<float>(texWidth) / textScale;
    const float h = (rect[3] - rect[1]) * static_cast<float>(texHeight) / textScale;
    const float left = x - kHalfPixel, top = y - kHalfPixel, right = x + w - kHalfPixel,
                bottom = y + h - kHalfPixel;
    const FontVertex quad[6] = {
        {left, bottom, kGlyphDepth, 1.0f, colour, rect[0], rect[3]},
        {left, top, kGlyphDepth, 1.0f, colour, rect[0], rect[1]},
        {right, bottom, kGlyphDepth, 1.0f, colour, rect[2], rect[3]},
        {right, top, kGlyphDepth, 1.0f, colour, rect[2], rect[1]},
        {right, bottom, kGlyphDepth, 1.0f, colour, rect[2], rect[3]},
        {left, top, kGlyphDepth, 1.0f, colour, rect[0], rect[1]},
    };
    memcpy(vertices + count, quad, sizeof(quad));
    count += 6;
    x += w;
    if (count > kFlushAbove) {
      vertexBuffer->Unlock();
      (void)device->DrawPrimitive(PT_TRIANGLELIST, 0, count / 3);
      count = 0;
      // LOCK_DISCARD hands out fresh memory while the device may still be reading the last batch,
      // so vertices has to be taken again from data.
      hr = vertexBuffer->Lock(0, 0, &data, LOCK_DISCARD);
      if (Failed(hr)) break;
      vertices = static_cast<FontVertex*>(data);
    }
  }
  // After a failed lock in the loop the buffer is not locked and holds nothing to draw, so both
  // steps are skipped; the caller's states are restored either way.
  if (Succeeded(hr)) {
    vertexBuffer->Unlock();
    if (count > 0) (void)device->DrawPrimitive(PT_TRIANGLELIST, 0, count / 3);
  }
  device->ApplyStateBlock(savedStates.get());
  return hr;
}
