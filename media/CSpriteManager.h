// The sprite manager: the one place where images become textures and where
// everything two-dimensional reaches the screen. It owns the texture table (up
// to 750 textures, each loaded once and found again by its exact file name),
// the immediate 2D drawing operations (sprites, sprite-sheet frames, gauges,
// flat squares in the world), the bitmap font's state and text drawing, the
// display brightness and the three scene lights.
//
// Caller rules: SetDevice must run before any load or draw, on the thread that
// owns the device. 2D positions and sizes are screen fractions of the window's
// client area ((0, 0) top-left, (1, 1) bottom-right; a sprite's (x, y) is its
// centre). A texture handle is not owned and stays valid only until the next
// DeleteAllTextures, or the next DeleteUnusedTextures when nothing asked for it
// since MarkTexturesUnused: fetch it again by name (every frame) instead of keeping it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/BitmapFont.h"
#include "platform/Result.h"

class RenderDevice;
class Texture;
class Window;

// Sprite flags; blend flags given together apply in the order 0x1, 0x2, 0x10.
constexpr uint32_t SPR_ALPHA = 0x1;       // blend SRCALPHA / INVSRCALPHA, stage 0 = texture x diffuse
constexpr uint32_t SPR_ADDITIVE = 0x2;    // blend ONE / ONE
constexpr uint32_t SPR_INTENSITY = 0x4;   // colour channels scaled by the light intensity
constexpr uint32_t SPR_TEXEL_SIZE = 0x8;  // one texel of the source rectangle per pixel; w, h ignored
constexpr uint32_t SPR_MULTIPLY = 0x10;   // blend ZERO / SRCCOLOR
constexpr uint32_t SPR_PHASE = 0x200;     // DrawSpriteFrame: frame chosen by the phase, not the clock
constexpr uint32_t SPR_WRAP = 0x400;      // keep wrap addressing for this quad

// DrawGauge flags.
constexpr uint32_t GAUGE_VERTICAL = 0x1;    // fill rises from the bottom edge
constexpr uint32_t GAUGE_HORIZONTAL = 0x2;  // fill grows from the left edge
constexpr uint32_t GAUGE_TEXEL_SIZE = 0x4;  // size from the fill texture, one texel per pixel

constexpr uint32_t kMaxTextures = 750;
constexpr int kTextureNameSize = 255;  // stored names, terminator included (longer names are cut)
constexpr int kFontFileSize = 256;

// Texture rectangle of a sprite-sheet frame (frames count from 1, left to right then
// top to bottom); all zero for a frame outside 1..columns*rows.
struct FrameRectangle {
  float tu0 = 0, tv0 = 0, tu1 = 0, tv1 = 0;
};
FrameRectangle FrameRect(int frame, int columns, int rows);

// The 256-entry gamma ramp of a brightness (0.5 = identity), as 16-bit levels.
void BrightnessRamp(float brightness, uint16_t ramp[256]);

class CSpriteManager {
 public:
  CSpriteManager();
  ~CSpriteManager();
  CSpriteManager(const CSpriteManager&) = delete;
  CSpriteManager& operator=(const CSpriteManager&) = delete;

  // Window whose client area defines the screen, and the device to draw with (not owned).
  void SetDevice(Window* window, RenderDevice* device);

  // Loads dir+file (plain concatenation) unless that exact name is already in the table.
  void LoadTexture(const char* dir, const char* file);
  // The texture of that exact name, loading it on first use; null when it cannot be loaded.
  Texture* GetTexture(const char* name);
  uint32_t GetTextureCount() const { return textureCount; }
  // Releases every texture; handles fetched before become invalid.
  void DeleteAllTextures();
  // A level build keeps the textures it asks for again: MarkTexturesUnused starts the build's count,
  // every GetTexture or LoadTexture of a name counts its texture as used, and DeleteUnusedTextures
  // releases the others (keeping the order of the rest); the number released.
  void MarkTexturesUnused();
  uint32_t DeleteUnusedTextures();
  // Name under which table entry index was loaded ("" past the used entries).
  const char* GetTextureName(uint32_t index) const;

  // Client-area size in pixels, read from the window now.
  void GetScreenSize(int* width, int* height) const;
  // Top-level size of a texture in pixels; (0, 0) for null.
  static void GetTextureSize(const Texture* texture, int* width, int* height);

  // Screen quad centred at (x, y), w x h screen fractions, texture rectangle (tu0, tv0)-(tu1, tv1);
  // a null texture draws a flat quad in colour. Returns the device result of the draw.
  HRESULT DrawSprite(Texture* texture, float x, float y, float w, float h, float tu0, float tv0, float tu1,
                     float tv1, uint32_t colour, uint32_t flags);
  // One frame of a columns x rows sprite sheet: rate sheet cycles per second by the clock, or the
  // phase 0..1 with SPR_PHASE.
  HRESULT DrawSpriteFrame(Texture* texture, float x, float y, float w, float h, uint32_t flags, int columns,
                          int rows, float rate, uint32_t colour);
  // A bar: the frame image with percent of the fill image over it (GAUGE_* flags).
  void DrawGauge(Texture* frameTexture, Texture* fillTexture, float x, float y, float w, float h, int percent,
                 uint32_t flags);
  // A flat square of size world units in the horizontal plane at (x, y, z), turned about Z, Y, then X;
  // frame (from 0) picks a cell of a cellsPerRow x cellsPerRow sheet; vertex colour quadColour.
  void DrawWorldQuad(Texture* texture, float x, float y, float z, float angleX, float angleY, float angleZ,
                     float size, int frame, int cellsPerRow);

  // Sets the display gamma ramp from brightness (0.5 = neutral) and remembers it.
  HRESULT SetBrightness(float brightness);
  float GetBrightness() const { return brightness; }
  float GetIntensity() const { return intensity; }
  // The three grey directional scene lights at level, and the global ambient.
  void SetupLights(float level);

  // Loads the images of dir (ending in a backslash) one per call: mode 1 lists *.png, *.jpg, *.tga,
  // *.bmp and loads the first, mode 2 the next. Low byte 1 while a file was loaded, 0 when done.
  int PreloadImages(const char* dir, int mode);

  // Bitmap font: binds the font texture and reads the glyph table (widths once per run).
  void LoadSymbolWidths(const char* fontFile);
  // Reads the whole glyph table again, widths too, for the current font (the language changed).
  void ReloadGlyphTable();
  // Glyph index of c in the font's character list, -1 when absent.
  int SymbolIndex(char c) const;
  // The font's character list has been read (false before the first LoadSymbolWidths, or without one).
  bool HasSymbolList() const { return symbolList[0] != '\0'; }
  // Draws the translation of key (or the key) at (x, y) with glyph cells size high (TXT_* flags);
  // a text naming a .png or .tga image is drawn as that image. Always 0.
  int PrintText(float x, float y, float size, uint32_t colour, uint32_t flags, const char* key);
  // The width (screen fraction) PrintText would give the text at this size and these flags; 0 when it
  // would draw nothing (no font, no screen) or draws an image it cannot load.
  float MeasureText(float size, uint32_t flags, const char* key);
  // Front-end access: the current font file, switching the font texture, printing (returns 1).
  const char* GetFontFile() const { return fontFile; }
  void LoadFont(const char* file) { LoadSymbolWidths(file); }
  int Print(float x, float y, float size, uint32_t colour, uint32_t flags, const char* key);
  Texture* GetFontTexture() const { return fontTexture; }
  float GetSymbolWidth(int index) const;

  uint32_t quadColour = 0xFFFFFFFF;  // DrawWorldQuad vertex colour; callers reset it to white after use
  int force32 = 0;                   // non-zero: every texture loads as 32-bit

 private:
  void GetScreenSizeF(float* width, float* height) const;
  // The text PrintText shows for key: the translation, or key itself (TXT_LITERAL, or none).
  static void ShownText(uint32_t flags, const char* key, char* out, size_t outSize);
  // Blending SRCALPHA / INVSRCALPHA with stage 0 colour and alpha = texture x diffuse.
  void SetAlphaBlending();

  RenderDevice* device = nullptr;
  Texture* fontTexture = nullptr;
  char fontFile[kFontFileSize] = {};
  float intensity = 1.0f;   // light intensity factor; nothing changes it
  float brightness = 0.5f;  // last value given to SetBrightness
  Window* window = nullptr;
  char symbolList[kSymbolListSize] = {};
  float symbolWidths[kMaxSymbols] = {};  // cell fractions
  int widthsLoaded = 0;
  std::array<std::unique_ptr<Texture>, kMaxTextures> textures;
  char textureNames[kMaxTextures][kTextureNameSize] = {};
  uint32_t textureCount = 0;
  std::array<uint32_t, kMaxTextures> textureUse_ = {};  // the count each texture was last asked for in
  uint32_t useCount_ = 1;
  std::vector<std::string> preloadList;
  int preloadIndex = 0;
};

// The process's sprite manager, living from start to exit.
extern CSpriteManager g_SpriteManager;
