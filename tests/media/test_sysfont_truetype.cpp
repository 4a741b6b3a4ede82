// The TrueType rasteriser under the system font: face lookup by family with the
// metric-compatible stand-in, cell metrics, advances and coverage drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/TrueType.h"

TEST(TrueType, ArialResolvesToAnInstalledMetricCompatibleFace) {
  TrueTypeFace* face = TrueTypeOpenFace("Arial", false, false);
  ASSERT_NE(face, nullptr);
  std::string family = TrueTypeFamilyName(face);
  EXPECT_TRUE(family == "Arial" || family == "Liberation Sans" || family == "Arimo") << family;
  TrueTypeCloseFace(face);
}

TEST(TrueType, UnknownFamilyIsNotReplacedByAnUnrelatedFace) {
  EXPECT_EQ(TrueTypeOpenFace("No Such Face Kelvaran", false, false), nullptr);
  EXPECT_EQ(TrueTypeOpenFace("", false, false), nullptr);
  EXPECT_EQ(TrueTypeOpenFile("/nonexistent/font.ttf"), nullptr);
}

TEST(TrueType, MetricsAndAdvancesMatchArialProportions) {
  TrueTypeFace* face = TrueTypeOpenFace("Arial", false, false);
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(TrueTypeSetPixelHeight(face, 100));
  TrueTypeMetrics metrics = TrueTypeGetMetrics(face);
  // Arial's Windows ascent and descent are 1854 and 434 of 2048 units.
  EXPECT_EQ(metrics.ascent, 91);
  EXPECT_EQ(metrics.descent, 22);
  EXPECT_EQ(metrics.height, 113);
  // Digits share one advance (1139 units ~ 56 px); a space is 569 units ~ 28 px.
  int zero = TrueTypeAdvance(face, '0');
  EXPECT_NEAR(zero, 56, 1);
  EXPECT_EQ(TrueTypeAdvance(face, '7'), zero);
  EXPECT_NEAR(TrueTypeAdvance(face, ' '), 28, 1);
  EXPECT_EQ(TrueTypeTextWidth(face, "00"), 2 * zero);
  TrueTypeCloseFace(face);
}

TEST(TrueType, DrawCharCoversInsideTheCellAndClipsAtEdges) {
  TrueTypeFace* face = TrueTypeOpenFace("Arial", false, false);
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(TrueTypeSetPixelHeight(face, 20));
  TrueTypeMetrics metrics = TrueTypeGetMetrics(face);
  const int w = 64, h = 32;
  std::vector<uint8_t> image(w * h, 0);
  int advance = TrueTypeDrawChar(face, 'H', image.data(), w, h, w, 10, 4);
  EXPECT_EQ(advance, TrueTypeAdvance(face, 'H'));
  int covered = 0, minX = w, maxX = -1, minY = h, maxY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (image[y * w + x] > 0) {
        ++covered;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_GT(covered, 20);
  // The glyph stays inside its cell: from the pen to the advance, from the line top to the baseline.
  EXPECT_GE(minX, 10);
  EXPECT_LE(maxX, 10 + advance);
  EXPECT_GE(minY, 4);
  EXPECT_LE(maxY, 4 + metrics.ascent);
  // Full coverage in the stems of an H.
  EXPECT_EQ(*std::max_element(image.begin(), image.end()), 255);

  // Drawing off the image edges touches nothing outside it (ASan would catch a write).
  std::vector<uint8_t> small(8 * 8, 0);
  TrueTypeDrawChar(face, 'W', small.data(), 8, 8, 8, -5, -10);
  TrueTypeDrawChar(face, 'W', small.data(), 8, 8, 8, 6, 6);
  TrueTypeCloseFace(face);
}
