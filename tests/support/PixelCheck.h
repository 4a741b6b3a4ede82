// Reading back a drawn picture in the drawing tests: a pixel's colour as 0-255
// channels, and a check of one pixel against the colour it must have.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Image.h"

struct Rgb {
  int r, g, b;
};

// The red, green and blue channels of the pixel at (x, y).
inline Rgb At(const Image& image, int x, int y) {
  const uint32_t p = image.GetPixel(x, y);
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Expects each channel of the pixel at (x, y) within tolerance of want.
inline void ExpectRgb(const Image& image, int x, int y, Rgb want, int tolerance = 2) {
  const Rgb got = At(image, x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << "red at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << "green at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << "blue at " << x << "," << y;
}
