// The texture table, the screen-quad drawing, brightness and scene lights.
#include "media/CSpriteManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

// Loads images into a fixed table of textures keyed by name, and draws them as screen sprites,
// gauges and squares in the world. SetDevice has to come first, because loading and drawing go
// through the stored device and give up when it is null. DrawSprite is the common end of the 2D
// path: DrawSpriteFrame picks a sheet cell and DrawGauge works out its bars, then both hand over
// screen fractions, which DrawSprite turns into pixels. Texture pointers handed out belong to the
// table and die with DeleteAllTextures. Brightness takes a separate way, to the display's gamma
// ramp.
CSpriteManager g_SpriteManager;

namespace {

// Pre-transformed screen vertex: position, 1/w, diffuse, specular, one texture pair (32 bytes).
struct SpriteVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float tu, tv;
};
static_assert(sizeof(SpriteVertex) == 32);
constexpr uint32_t kSpriteFvf = FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX1;
// The corners are stored bottom-left, bottom-right, top-left, top-right. Both triangles run
// clockwise on the screen, which is the winding that CULL_CCW in DrawSprite keeps.
constexpr uint16_t kSpriteIndices[6] = {2, 3, 0, 1, 0, 3};
constexpr float kSpriteDepth = 0.9f;
constexpr float kHalfPixel = 0.5f;  // moves texel centres onto pixel centres

// World-space vertex: position, normal, diffuse, one texture pair (36 bytes).
struct WorldQuadVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float tu, tv;
};
static_assert(sizeof(WorldQuadVertex) == 36);
constexpr uint32_t kWorldQuadFvf = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;
constexpr uint16_t kWorldQuadIndices[6] = {0, 1, 2, 3, 2, 1};

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kSceneAmbient = 0x707070;
constexpr float kLightRange = 1000.0f;
constexpr float kNeutralBrightness = 0.5f;
constexpr float kBrightnessSpan = 32767.5f;  // half the 16-bit range per brightness unit
constexpr const char* kPreloadPatterns[] = {"*.png", "*.jpg", "*.tga", "*.bmp"};

// Scales each of the four colour channels and keeps the low 8 bits of each.
uint32_t ScaleColour(uint32_t colour, float factor) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float channel = static_cast<float>((colour >> shift) & 0xFF) * factor;
    out |= (static_cast<uint32_t>(static_cast<int64_t>(channel)) & 0xFF) << shift;
  }
  return out;
}

void CollectFile(const char* name, void* userData) {
  static_cast<std::vector<std::string>*>(userData)->emplace_back(name);
}

}  // namespace

// The range test also keeps a zero column or row count away from the divisions. Frame 6 of a 4 x 2
// sheet has k = 5, which is column 1 and row 1, so tu runs from 0.25 to 0.5 and tv from 0.5 to 1.
FrameRectangle FrameRect(int frame, int columns, int rows) {
  FrameRectangle rect;
  if (columns <= 0 || rows <= 0 || frame < 1 || frame > columns * rows) return rect;
  const int k = frame - 1;
  const float c = static_cast<float>(columns), r = static_cast<float>(rows);
  rect.tu0 = static_cast<float>(k % columns) / c;
  rect.tv0 = static_cast<float>(k / columns) / r;
  rect.tu1 = static_cast<float>(k % columns + 1) / c;
  rect.tv1 = static_cast<float>(k / columns + 1) / r;
  return rect;
}

// Entry i starts at i x 256, and the brightness shifts the whole line up or down before it is
// clamped to 16 bits. At 1.0 the offset is 16383.75, so entry 0 becomes 16383 and entries from 192
// up stay at 65535; at 0.0 the entries up to 64 come out as 0.
void BrightnessRamp(float brightness, uint16_t ramp[256]) {
  const float offset = (brightness - kNeutralBrightness) * kBrightnessSpan;
  for (int i = 0; i < 256; ++i) {
    float level = static_cast<float>(i) * 256.0f + offset;
    if (level < 0.0f) level = 0.0f;
    if (level > 65535.0f) level = 65535.0f;
    ramp[i] = static_cast<uint16_t>(level);
  }
}

CSpriteManager::CSpriteManager() = default;
CSpriteManager::~CSpriteManager() = default;

void CSpriteManager::SetDevice(Window* aWindow, RenderDevice* aDevice) {
  window = aWindow;
  device = aDevice;
}

void CSpriteManager::LoadTexture(const char* dir, const char* file) {
  if (textureCount >= kMaxTextures) {
    LogMessage("Overflow error: maximum textures count", 0);
    return;
  }
  if (dir == nullptr) dir = "";
  if (file == nullptr) file = "";
  char name[kMaxPath * 2];
  const int length = snprintf(name, sizeof(name), "%s%s", dir, file);
  for (uint32_t i = 0; i < textureCount; ++i)
    if (strcmp(textureNames[i], name) == 0) {
      textureUse_[i] = useCount_;
      return;
    }

  // A name the table cannot hold in full could never be found again and would be
  // loaded anew on every lookup, so it is refused.
  if (device == nullptr || length < 0 || length >= kTextureNameSize) {
    LogMessagef(0, "Loading image: '%s' ... FAILED", name);
    return;
  }

  SurfaceDesc backBuffer;
  device->GetBackBufferDesc(&backBuffer);
  const bool full = backBuffer.format == FMT_X8R8G8B8 || force32 != 0;
  const SurfaceFormat format = full ? FMT_A8R8G8B8 : FMT_A4R4G4B4;
  const char* tag = full ? "32 bit" : "16 bit";

  char path[kMaxPath * 2];
  Image image;
  std::unique_ptr<Texture> texture;
  if (!ToNativePath(name, path, sizeof(path)) || !image.Load(path) ||
      Failed(device->CreateTextureFromImage(image, format, &texture)) || !texture) {
    LogMessagef(0, "Loading image: '%s' ... FAILED", name);
    return;
  }
  textures[textureCount] = std::move(texture);
  textureUse_[textureCount] = useCount_;
  memcpy(textureNames[textureCount], name, static_cast<size_t>(length) + 1);
  ++textureCount;
  LogMessagef(0, "Loading image: '%s' ... OK (%d loaded) (%s)", name, static_cast<int>(textureCount), tag);
}

Texture* CSpriteManager::GetTexture(const char* name) {
  if (name == nullptr) return nullptr;
  for (uint32_t i = 0; i < textureCount; ++i)
    if (strcmp(textureNames[i], name) == 0) {
      textureUse_[i] = useCount_;
      return textures[i].get();
    }
  LoadTexture("", name);
  if (textureCount > 0 && strcmp(textureNames[textureCount - 1], name) == 0)
    return textures[textureCount - 1].get();
  return nullptr;
}

// After this PrintText draws no glyphs until LoadSymbolWidths binds a font again; fontFile still
// holds the last name for that purpose.
void CSpriteManager::DeleteAllTextures() {
  for (uint32_t i = 0; i < textureCount; ++i) {
    textures[i].reset();
    textureNames[i][0] = '\0';
  }
  textureCount = 0;
  // The font texture was one of the table's; drawing with it now would use a released texture.
  fontTexture = nullptr;
  LogMessage("CSpriteManager::DeleteAllTextures()", 0);
}

void CSpriteManager::MarkTexturesUnused() {
  ++useCount_;
}

uint32_t CSpriteManager::DeleteUnusedTextures() {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < textureCount; ++i) {
    // The bound font stays: text is drawn with it without asking for it by name.
    if (textureUse_[i] != useCount_ && textures[i].get() != fontTexture) {
      textures[i].reset();
      textureNames[i][0] = '\0';
      continue;
    }
    if (kept != i) {
      textures[kept] = std::move(textures[i]);
      memcpy(textureNames[kept], textureNames[i], sizeof textureNames[i]);
      textureNames[i][0] = '\0';
      textureUse_[kept] = textureUse_[i];
    }
    ++kept;
  }
  const uint32_t released = textureCount - kept;
  textureCount = kept;
  LogMessagef(0, "CSpriteManager::DeleteUnusedTextures(): %u released, %u kept", released, kept);
  return released;
}

const char* CSpriteManager::GetTextureName(uint32_t index) const {
  return index < textureCount ? textureNames[index] : "";
}

void CSpriteManager::GetScreenSize(int* width, int* height) const {
  int w = 0, h = 0;
  if (window != nullptr) {
    window->GetClientSize(&w, &h);
  } else if (device != nullptr) {
    SurfaceDesc desc;
    device->GetBackBufferDesc(&desc);
    w = static_cast<int>(desc.width);
    h = static_cast<int>(desc.height);
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void CSpriteManager::GetScreenSizeF(float* width, float* height) const {
  int w = 0, h = 0;
  GetScreenSize(&w, &h);
  *width = static_cast<float>(w);
  *height = static_cast<float>(h);
}

void CSpriteManager::GetTextureSize(const Texture* texture, int* width, int* height) {
  int w = 0, h = 0;
  if (texture != nullptr) {
    w = static_cast<int>(texture->Width());
    h = static_cast<int>(texture->Height());
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void CSpriteManager::SetAlphaBlending() {
  SetAlphaBlendTextureTimesDiffuse(device);
}

// A failure in the transform, texture or vertex format call returns before any render state has
// changed, so nothing has to be put back on those paths.
HRESULT CSpriteManager::DrawSprite(Texture* texture, float x, float y, float w, float h, float tu0, float tv0,
                                   float tu1, float tv1, uint32_t colour, uint32_t flags) {
  if (device == nullptr) return DEVERR_INVALIDCALL;
  if (flags & SPR_INTENSITY) colour = ScaleColour(colour, intensity);

  float screenW = 0, screenH = 0;
  GetScreenSizeF(&screenW, &screenH);
  const float px = x * screenW, py = y * screenH;
  float pw = w * screenW, ph = h * screenH;
  if (flags & SPR_TEXEL_SIZE) {
    int tw = 0, th = 0;
    GetTextureSize(texture, &tw, &th);
    // The size follows from the part of the texture in use: tu 0.25 to 0.5 of a texture 256 wide
    // gives 64 pixels. A null texture measures 0 x 0 and gives an empty quad.
    pw = (tu1 - tu0) * static_cast<float>(tw);
    ph = (tv1 - tv0) * static_cast<float>(th);
  }
  // On an 800 x 600 window, x = 0.5 and w = 0.25 give px = 400 and pw = 200, so the quad runs from
  // 299.5 to 499.5.
  const float left = px - pw / 2.0f - kHalfPixel, top = py - ph / 2.0f - kHalfPixel;
  const float right = left + pw, bottom = top + ph;

  const SpriteVertex vertices[4] = {
      {left, bottom, kSpriteDepth, 1.0f, colour, 0, tu0, tv1},
      {right, bottom, kSpriteDepth, 1.0f, colour, 0, tu1, tv1},
      {left, top, kSpriteDepth, 1.0f, colour, 0, tu0, tv0},
      {right, top, kSpriteDepth, 1.0f, colour, 0, tu1, tv0},
  };

  Mat4 identity;
  HRESULT hr = device->SetTransform(TS_WORLD, identity);
  if (Failed(hr)) return hr;
  hr = device->SetTexture(0, texture);
  if (Failed(hr)) return hr;
  hr = device->SetVertexFormat(kSpriteFvf);
  if (Failed(hr)) return hr;

  const uint32_t savedZ = device->GetRenderState(RS_ZENABLE);
  const uint32_t savedLighting = device->GetRenderState(RS_LIGHTING);
  const uint32_t savedCull = device->GetRenderState(RS_CULLMODE);
  device->SetRenderState(RS_ZENABLE, 0);
  device->SetRenderState(RS_LIGHTING, 0);
  device->SetRenderState(RS_CULLMODE, CULL_CCW);
  if (!(flags & SPR_WRAP)) {
    device->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    device->SetTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
  }
  // Each blend flag overwrites the factors of the one before, so the last one applied decides.
  // Without a blend flag the caller's blending stays in force; DrawGauge and the glyph loop of
  // PrintText rely on this, as they call SetAlphaBlending themselves.
  const uint32_t blendFlags = flags & (SPR_ALPHA | SPR_ADDITIVE | SPR_MULTIPLY);
  const uint32_t savedBlend = device->GetRenderState(RS_ALPHABLENDENABLE);
  if (flags & SPR_ALPHA) {
    SetAlphaBlending();
  }
  if (flags & SPR_ADDITIVE) {
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device->SetRenderState(RS_DESTBLEND, BLEND_ONE);
  }
  if (flags & SPR_MULTIPLY) {
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(RS_SRCBLEND, BLEND_ZERO);
    device->SetRenderState(RS_DESTBLEND, BLEND_SRCCOLOR);
  }

  hr = device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 4, 2, kSpriteIndices, vertices,
                                      sizeof(SpriteVertex));

  // The blend enable goes back to its old value, but the blend factors stay as set above, and
  // texture addressing returns to wrap even if the caller had chosen another mode.
  if (blendFlags != 0) device->SetRenderState(RS_ALPHABLENDENABLE, savedBlend);
  device->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP);
  device->SetTextureStageState(0, TSS_ADDRESSV, TADDRESS_WRAP);
  device->SetRenderState(RS_LIGHTING, savedLighting);
  device->SetRenderState(RS_CULLMODE, savedCull);
  device->SetRenderState(RS_ZENABLE, savedZ);
  return hr;
}

HRESULT CSpriteManager::DrawSpriteFrame(Texture* texture, float x, float y, float w, float h, uint32_t flags,
                                        int columns, int rows, float rate, uint32_t colour) {
  const int n = columns * rows;
  if (columns <= 0 || rows <= 0) return DEVERR_INVALIDCALL;
  float t = 0;
  if (flags & SPR_PHASE) {
    t = static_cast<float>(n) * rate;
  } else {
    // The frame is counted in double precision, then wrapped to the sheet.
    t = static_cast<float>(std::fmod(ClockSeconds() * static_cast<double>(rate) * static_cast<double>(n),
                                     static_cast<double>(n)));
  }
  const int frame = static_cast<int>(static_cast<int64_t>(t) % n) + 1;
  const FrameRectangle rect = FrameRect(frame, columns, rows);
  if (flags & SPR_TEXEL_SIZE) {
    int tw = 0, th = 0;
    float screenW = 0, screenH = 0;
    GetTextureSize(texture, &tw, &th);
    GetScreenSizeF(&screenW, &screenH);
    w = static_cast<float>(tw) / static_cast<float>(columns) / screenW;
    h = static_cast<float>(th) / static_cast<float>(rows) / screenH;
  }
  return DrawSprite(texture, x, y, w, h, rect.tu0, rect.tv0, rect.tu1, rect.tv1, colour, flags);
}

void CSpriteManager::DrawGauge(Texture* frameTexture, Texture* fillTexture, float x, float y, float w,
                               float h, int percent, uint32_t flags) {
  if (device == nullptr) return;
  uint32_t inner = 0;
  if (flags & GAUGE_TEXEL_SIZE) {
    int tw = 0, th = 0;
    float screenW = 0, screenH = 0;
    GetTextureSize(fillTexture, &tw, &th);
    GetScreenSizeF(&screenW, &screenH);
    // With inner set, DrawSprite sizes each image by its own texture; w and h are still needed
    // here to place the fill.
    w = static_cast<float>(tw) / screenW;
    h = static_cast<float>(th) / screenH;
    inner = SPR_TEXEL_SIZE;
  }
  // Switched on once for both images: inner carries no blend flag, so DrawSprite leaves the
  // blending alone.
  SetAlphaBlending();

  DrawSprite(frameTexture, x, y, w, h, 0, 0, 1, 1, kOpaqueWhite, inner);
  const float p = static_cast<float>(percent);
  if (flags & GAUGE_VERTICAL) {
    // The centre moves down so that the bottom edge stays put, and the texture is cut by the same
    // share. At 25 percent with h = 0.2, l is 0.05, the centre is y + 0.075 and tv runs from 0.75
    // to 1.
    const float l = p * h / 100.0f;
    DrawSprite(fillTexture, x, y + h / 2.0f - l / 2.0f, w, l, 0, 1.0f - p / 100.0f, 1, 1, kOpaqueWhite,
               inner);
  }
  if (flags & GAUGE_HORIZONTAL) {
    // The same along x, held at the left edge: 25 percent with w = 0.4 gives g = 0.1 and a centre
    // of x - 0.15.
    const float g = p * w / 100.0f;
    DrawSprite(fillTexture, x - w / 2.0f + g / 2.0f, y, g, h, 0, 0, p / 100.0f, 1, kOpaqueWhite, inner);
  }
  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
}

// Sets no blend, depth, lighting or culling state, so the square is drawn under whatever the
// caller has set. The texture, world matrix and vertex format stay changed afterwards.
void CSpriteManager::DrawWorldQuad(Texture* texture, float x, float y, float z, float angleX, float angleY,
                                   float angleZ, float size, int frame, int cellsPerRow) {
  if (device == nullptr || cellsPerRow <= 0) return;
  const float cells = static_cast<float>(cellsPerRow);
  const int col = frame % cellsPerRow, row = frame / cellsPerRow;
  const float tu0 = static_cast<float>(col) / cells, tu1 = static_cast<float>(col + 1) / cells;
  const float tv0 = static_cast<float>(row) / cells, tv1 = static_cast<float>(row + 1) / cells;
  const float s = size / 2.0f;
  const uint32_t c = quadColour;
  const WorldQuadVertex vertices[4] = {
      {-s, 0, +s, 0, 1, 0, c, tu0, tv1},
      {+s, 0, +s, 0, 1, 0, c, tu0, tv0},
      {-s, 0, -s, 0, 1, 0, c, tu1, tv1},
      {+s, 0, -s, 0, 1, 0, c, tu1, tv0},
  };

  Mat4 world, step;
  // The translation is multiplied in last, so the rotations turn the square about its own centre
  // and not about the world origin.
  if (angleZ != 0.0f) world = world * *MatRotationZ(&step, angleZ);
  if (angleY != 0.0f) world = world * *MatRotationY(&step, angleY);
  if (angleX != 0.0f) world = world * *MatRotationX(&step, angleX);
  world = world * *MatTranslation(&step, x, y, z);

  device->SetTexture(0, texture);
  device->SetTransform(TS_WORLD, world);
  device->SetVertexFormat(kWorldQuadFvf);
  (void)device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 4, 2, kWorldQuadIndices, vertices,
                                       sizeof(WorldQuadVertex));
}

HRESULT CSpriteManager::SetBrightness(float value) {
  GammaRamp ramp;
  BrightnessRamp(value, ramp.red);
  memcpy(ramp.green, ramp.red, sizeof(ramp.green));
  memcpy(ramp.blue, ramp.red, sizeof(ramp.blue));
  // Stored even when there is no device, so GetBrightness returns the requested value although the
  // call reports DEVERR_INVALIDCALL.
  brightness = value;
  if (device == nullptr) return DEVERR_INVALIDCALL;
  return device->SetGammaRamp(ramp);
}

void CSpriteManager::SetupLights(float level) {
  if (device == nullptr) return;
  struct LightSpec {
    Vec3 vector;
    float diffuse;   // of intensity x level
    float specular;  // of the diffuse
  };
  const LightSpec specs[3] = {
      {{530.0f, -1100.0f, 630.0f}, 0.924f, 0.0f},
      {{-950.0f, -400.0f, 480.0f}, 0.75f, 0.5f},
      {{-60.5f, -40.0f, -700.0f}, 1.0f, 0.0f},
  };
  for (uint32_t i = 0; i < 3; ++i) {
    Light light;
    light.type = LightType::Directional;
    Vec3Normalize(&light.direction, &specs[i].vector);
    light.position = specs[i].vector;
    light.range = kLightRange;
    // With intensity 1 and level 0.8 the second light gets diffuse 0.6 and specular 0.3.
    const float diffuse = specs[i].diffuse * intensity * level;
    const float specular = diffuse * specs[i].specular;
    light.diffuse = {diffuse, diffuse, diffuse, 0.0f};
    light.specular = {specular, specular, specular, 0.0f};
    light.ambient = {level, level, level, 0.0f};
    device->SetLight(i, light);
    device->LightEnable(i, true);
  }
  device->SetRenderState(RS_AMBIENT, kSceneAmbient);
}

int CSpriteManager::PreloadImages(const char* dir, int mode) {
  float value = 0.0f;
  if (ReadSettingFraction("VIDEO", "Brightness", &value)) {
    SetBrightness(value);
  } else {
    char text[32];
    snprintf(text, sizeof(text), "%f", brightness);
    WriteSetting("VIDEO", "Brightness", text);
  }

  if (dir == nullptr) dir = "";
  if (mode == 1) {
    preloadList.clear();
    preloadIndex = 0;
    for (const char* pattern : kPreloadPatterns) EnumerateFiles(dir, pattern, CollectFile, &preloadList);
  }
  if (preloadIndex >= 0 && static_cast<size_t>(preloadIndex) < preloadList.size()) {
    LoadTexture(dir, preloadList[static_cast<size_t>(preloadIndex)].c_str());
    ++preloadIndex;
    return 1;
  }
  return 0;
}
