// Image files: PNG and JPEG written and read back, TGA and BMP decoded, and
// clear failures for missing or broken files.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../support/TempDir.h"
#include "platform/Image.h"

namespace {

// Sides of 5 and 3 expose swapped dimensions, and half alpha exposes a lost alpha channel. The
// largest products are 4 * 50 and 2 * 100, both 200, so no channel spills into its neighbour:
// pixel (4, 2) is 0x80C8C807.
Image Pattern() {
  Image img(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      img.SetPixel(x, y, 0x80000000u | (uint32_t(x * 50) << 16) | (uint32_t(y * 100) << 8) | 7);
  return img;
}

TEST(ImageTest, PngKeepsEveryPixelAndAlpha) {
  TempDir dir;
  Image img = Pattern();
  std::string error;
  ASSERT_TRUE(img.SavePng("p.png", &error)) << error;
  Image back;
  ASSERT_TRUE(back.Load("p.png", &error)) << error;
  ASSERT_EQ(back.Width(), 5);
  ASSERT_EQ(back.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.GetPixel(x, y), img.GetPixel(x, y)) << x << "," << y;
}

TEST(ImageTest, JpegIsCloseAndOpaque) {
  TempDir dir;
  // One flat colour keeps the lossy compression error small enough for the tolerance of 4 per
  // channel below.
  Image img(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) img.SetPixel(x, y, 0xFF4080C0);
  ASSERT_TRUE(img.SaveJpeg("j.jpg", 95));
  Image back;
  ASSERT_TRUE(back.Load("j.jpg"));
  uint32_t p = back.GetPixel(8, 8);
  // JPEG stores no alpha, so the loader has to fill it in as fully opaque.
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(int((p >> 16) & 0xFF), 0x40, 4);
  EXPECT_NEAR(int((p >> 8) & 0xFF), 0x80, 4);
  EXPECT_NEAR(int(p & 0xFF), 0xC0, 4);
}

TEST(ImageTest, TgaAndBmpDecode) {
  TempDir dir;
  // An uncompressed 2 x 1 true-colour TGA, bottom-up, pixels stored B, G, R, A.
  const unsigned char tga[] = {0, 0, 2, 0,  0, 0,    0,    0,    0,    0,    0,    0,    2,
                               0, 1, 0, 32, 8, 0x30, 0x20, 0x10, 0xFF, 0x60, 0x50, 0x40, 0x80};
  // The temporary stream closes at the end of this statement, so the bytes are on disk before Load
  // opens the file.
  std::ofstream("t.tga", std::ios::binary).write(reinterpret_cast<const char*>(tga), sizeof tga);
  Image t;
  std::string error;
  ASSERT_TRUE(t.Load("t.tga", &error)) << error;
  ASSERT_EQ(t.Width(), 2);
  EXPECT_EQ(t.GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(t.GetPixel(1, 0), 0x80405060u);
  // A BMP written by SDL itself.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  // The colour is mapped through the surface's own format, so the byte order in memory does not
  // matter to the test.
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xAB, 0xCD, 0xEF));
  ASSERT_EQ(SDL_SaveBMP(s, "b.bmp"), 0);
  SDL_FreeSurface(s);
  Image b;
  ASSERT_TRUE(b.Load("b.bmp", &error)) << error;
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  // The last pixel of the last row. The 24-bit source has no alpha, so the result must be opaque.
  EXPECT_EQ(b.GetPixel(2, 1), 0xFFABCDEFu);
}

TEST(ImageTest, MissingOrBrokenFilesFailWithAReason) {
  TempDir dir;
  Image img;
  std::string error;
  EXPECT_FALSE(img.Load("nothing-here.png", &error));
  EXPECT_FALSE(error.empty());
  // The name promises a PNG but the content is plain text, so the failure has to come from
  // decoding and not from opening the file.
  std::ofstream("broken.png", std::ios::binary) << "not an image at all";
  EXPECT_FALSE(img.Load("broken.png", &error));
  EXPECT_FALSE(img.Load("", &error));
  // None of the three failed loads may leave a size or pixels behind.
  EXPECT_TRUE(img.Empty());
  EXPECT_FALSE(Image().SavePng("empty.png", &error));
  // The image is still empty here, so this read has no pixel storage behind it and must return 0.
  EXPECT_EQ(img.GetPixel(-1, 0), 0u);  // outside reads are harmless
}

}  // namespace
