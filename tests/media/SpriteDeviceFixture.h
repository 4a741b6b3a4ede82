// Shared set-up of the drawing tests: a fresh current directory, a headless
// window with its render device, a sprite manager on them, and helpers that
// write small images and read the drawn pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/TempDir.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "media/CSpriteManager.h"
#include "platform/Image.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

constexpr int kScreenW = 640, kScreenH = 480;

class SpriteDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogMessage("test start", LOG_NEWFILE);
    ASSERT_TRUE(window.Create("media test", kScreenW, kScreenH, false));
    PresentParameters pp;
    pp.backBufferWidth = kScreenW;
    pp.backBufferHeight = kScreenH;
    ASSERT_TRUE(Succeeded(RenderDevice::Create(&window, pp, &device)));
    sprites = std::make_unique<CSpriteManager>();
    sprites->SetDevice(&window, device.get());
  }

  void TearDown() override {
    if (inScene && device) (void)device->EndScene();
    sprites.reset();
    device.reset();
  }

  // Ends the scene begun before (if any) and clears the back buffer for the next one.
  void BeginFrame(uint32_t colour = 0xFF000000) {
    if (inScene) {
      ASSERT_TRUE(Succeeded(device->EndScene()));
    }
    inScene = false;
    ASSERT_TRUE(Succeeded(device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, colour, 1.0f, 0)));
    ASSERT_TRUE(Succeeded(device->BeginScene()));
    inScene = true;
  }

  // Ends the scene and presents it.
  void Present() {
    if (inScene) {
      ASSERT_TRUE(Succeeded(device->EndScene()));
    }
    inScene = false;
    ASSERT_TRUE(Succeeded(device->Present()));
  }

  // The back buffer as drawn so far.
  Image ReadBack() {
    Image image;
    EXPECT_TRUE(Succeeded(device->ReadBackBuffer(&image)));
    return image;
  }

  // Writes a w x h image of one ARGB colour as a PNG file.
  static void WriteSolidPng(const std::string& path, int w, int h, uint32_t argb) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.SetPixel(x, y, argb);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(path).parent_path());
    ASSERT_TRUE(image.SavePng(path.c_str()));
  }

  // The text of applog.htm so far.
  std::string LogText() const { return dir.Read("applog.htm"); }

  static int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
      ++count;
    return count;
  }

  TempDir dir;
  bool inScene = false;
  Window window;
  std::unique_ptr<RenderDevice> device;
  std::unique_ptr<CSpriteManager> sprites;
};

// The test font of tests/fixtures/text/language.ini: a 4 x 2 grid of 16 x 16 cells
// (64 x 32 texels). Glyph k is a bar of colour kGlyphColours[k], centred in the
// sampled part of its cell (the left 94 percent) and kGlyphBarWidths[k]
// sixteenths of a cell wide, over the sampled rows; the rest is transparent.
constexpr uint32_t kGlyphColours[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                       0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF, 0xFF808080};
constexpr int kGlyphBarWidths[8] = {8, 12, 16, 4, 10, 6, 16, 14};
constexpr int kFontCell = 16;

inline void WriteTestFont(const std::string& path) {
  Image font(4 * kFontCell, 2 * kFontCell);
  for (int k = 0; k < 8; ++k) {
    const int cx = (k % 4) * kFontCell, cy = (k / 4) * kFontCell;
    const float centre = 0.47f * kFontCell, half = 0.47f * kFontCell * kGlyphBarWidths[k] / 16.0f;
    for (int t = 0; t < kFontCell; ++t) {
      const float c = t + 0.5f;
      if (c < centre - half || c > centre + half) continue;
      for (int row = 2; row < kFontCell; ++row) font.SetPixel(cx + t, cy + row, kGlyphColours[k]);
    }
  }
  ASSERT_TRUE(font.SavePng(path.c_str()));
}

// Copies the test language.ini into the current directory and selects its section.
inline void UseTestLanguage() {
  std::filesystem::copy_file(std::string(KELVARAN_FIXTURES) + "/text/language.ini", "language.ini",
                             std::filesystem::copy_options::overwrite_existing);
  snprintf(g_LanguageName, sizeof(g_LanguageName), "%s", "Test");
}

// Colour channels of an ARGB pixel.
inline int Red(uint32_t argb) {
  return (argb >> 16) & 0xFF;
}
inline int Green(uint32_t argb) {
  return (argb >> 8) & 0xFF;
}
inline int Blue(uint32_t argb) {
  return argb & 0xFF;
}
// RGB of a pixel without its alpha.
inline uint32_t Rgb(uint32_t argb) {
  return argb & 0x00FFFFFF;
}
