// The system font: atlas size and layout rules, the 4-bit coverage texels,
// text extents, drawing and its 50-glyph batches, and a missing face.
#include <algorithm>
#include <vector>

#include "SpriteDeviceFixture.h"
#include "media/CSystemFont.h"
#include "platform/TrueType.h"

namespace {

// Both ends of the range are included, hence the + 1. Arrays of this size are indexed by character
// code minus kSystemFontFirstChar: '"' is code 34 and sits at index 2.
constexpr int kPlaced = kSystemFontLastChar - kSystemFontFirstChar + 1;

}  // namespace

// The sizes come in pairs on either side of a limit: above 40 points the side is 1024, above 20 it
// is 512, and otherwise 256.
TEST(SystemFontAtlas, SideAndPixelHeightFollowThePointSize) {
  EXPECT_EQ(SystemFontAtlasSide(41), 1024u);
  EXPECT_EQ(SystemFontAtlasSide(40), 512u);
  EXPECT_EQ(SystemFontAtlasSide(21), 512u);
  EXPECT_EQ(SystemFontAtlasSide(20), 256u);
  EXPECT_EQ(SystemFontAtlasSide(9), 256u);
  // 96 dots per inch, 72 points per inch, rounded.
  EXPECT_EQ(SystemFontPixelHeight(9, 1.0f), 12);
  // 10 x 96 / 72 = 13.33 rounds down to 13, and 11 points give 14.67, which rounds up to 15. A
  // scale of 0.5 on 50 points gives 33.33, so 33.
  EXPECT_EQ(SystemFontPixelHeight(10, 1.0f), 13);
  EXPECT_EQ(SystemFontPixelHeight(11, 1.0f), 15);
  EXPECT_EQ(SystemFontPixelHeight(50, 0.5f), 33);
}

TEST(SystemFontAtlas, RowsFillLeftToRightWithOneTexelGaps) {
  int widths[kPlaced];
  for (int& w : widths) w = 10;
  widths[2] = 20;  // '"'
  // The zero fill matters for the last check: a slot that the layout never writes still reads 0.
  float coords[kSystemFontCharSlots][4] = {};
  int positions[kPlaced][2];
  LayoutSystemFontAtlas(widths, 12, 64, coords, positions);
  // Row 0: x = 0, 11, 22 (20 wide), 43; then x = 54 and the next needs 54 + 10 + 1 > 64: a new row.
  EXPECT_EQ(positions[1][0], 11);
  EXPECT_EQ(positions[2][0], 22);
  EXPECT_EQ(positions[3][0], 43);
  EXPECT_EQ(positions[3][1], 0);
  EXPECT_EQ(positions[4][0], 0);
  // A new row starts one cell height plus a one-texel gap lower: 12 + 1 = 13.
  EXPECT_EQ(positions[4][1], 13);
  EXPECT_FLOAT_EQ(coords[2][0], 22.0f / 64);
  // The rectangle covers the glyph without its gap: 22 + 20 = 42. Vertically, row 1 runs from 13
  // to 13 + 12 = 25.
  EXPECT_FLOAT_EQ(coords[2][2], 42.0f / 64);
  EXPECT_FLOAT_EQ(coords[4][1], 13.0f / 64);
  EXPECT_FLOAT_EQ(coords[4][3], 25.0f / 64);
  // Character 127 is never placed.
  EXPECT_FLOAT_EQ(coords[95][2], 0.0f);
}

using SystemFontTest = SpriteDeviceTest;

TEST_F(SystemFontTest, AtlasHoldsWhiteGlyphsWithFourBitCoverageInTheirCells) {
  CSystemFont font("Arial", 9, 0);
  ASSERT_TRUE(Succeeded(font.InitDeviceObjects(device.get())));
  ASSERT_TRUE(Succeeded(font.RestoreDeviceObjects()));
  EXPECT_EQ(font.TextureWidth(), 256u);
  EXPECT_EQ(font.TextureHeight(), 256u);
  ASSERT_NE(font.AtlasTexture(), nullptr);
  EXPECT_EQ(font.AtlasTexture()->Format(), FMT_A4R4G4B4);

  // Cells from the face itself at 12 pixels.
  TrueTypeFace* face = TrueTypeOpenFace("Arial", false, false);
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(TrueTypeSetPixelHeight(face, 12));
  const int cellHeight = TrueTypeGetMetrics(face).height;
  const float* space = font.CharRect(' ');
  EXPECT_FLOAT_EQ(space[0], 0.0f);
  // Coordinates are texels divided by 256, a power of two, so multiplying back gives the exact
  // texel number.
  EXPECT_FLOAT_EQ(space[3] * 256, static_cast<float>(cellHeight));
  int x = 0;
  // The running x repeats the layout rule: each cell is as wide as the character's advance and the
  // next starts one texel later. This holds only while the characters share the first row, as
  // codes 32 to 40 do here.
  for (int c = 32; c <= 40; ++c) {
    const float* rect = font.CharRect(c);
    EXPECT_FLOAT_EQ(rect[0] * 256, static_cast<float>(x)) << c;
    EXPECT_FLOAT_EQ((rect[2] - rect[0]) * 256, static_cast<float>(TrueTypeAdvance(face, c))) << c;
    x += TrueTypeAdvance(face, c) + 1;
  }
  TrueTypeCloseFace(face);

  // The atlas drawn one texel per pixel, alpha-blended over black, at 192..447 x 112..367:
  // every texel is white with a 4-bit alpha, so every grey level is a multiple of 17.
  BeginFrame();
  // With SPR_TEXEL_SIZE the zero width and height mean the texture's own 256 x 256. Centred on
  // pixel (320, 240), the quad begins at 320 - 128 = 192 and 240 - 128 = 112, the offsets the
  // texel lambda adds.
  sprites->DrawSprite(font.AtlasTexture(), 0.5f, 0.5f, 0, 0, 0, 0, 1, 1, 0xFFFFFFFF,
                      SPR_ALPHA | SPR_TEXEL_SIZE);
  Image frame = ReadBack();
  auto texel = [&](int tx, int ty) { return frame.GetPixel(192 + tx, 112 + ty); };
  int covered = 0, opaque = 0;
  for (int ty = 0; ty < 256; ++ty)
    for (int tx = 0; tx < 256; ++tx) {
      const uint32_t p = texel(tx, ty);
      // A 4-bit alpha of n becomes n x 17 out of 255, and white over black shows that value in all
      // three channels. Alpha 8 reads as 136 and alpha 15 as 255.
      ASSERT_TRUE(Red(p) == Green(p) && Green(p) == Blue(p) && Red(p) % 17 == 0) << std::hex << p;
      covered += Red(p) != 0;
      opaque += Red(p) == 255;
    }
  EXPECT_GT(covered, 500);
  EXPECT_GT(opaque, 100);
  // The gap column after each character of the first row stays empty, and 'H' has ink in its cell.
  for (int c = 33; c <= 40; ++c) {
    // The right edge is exclusive, so its texel column is already the gap. A cell from 22 to 32
    // has its last ink column at 31 and its gap at 32.
    const int gap = static_cast<int>(font.CharRect(c)[2] * 256);
    for (int row = 0; row < cellHeight; ++row) ASSERT_EQ(Rgb(texel(gap, row)), 0u) << c;
  }
  const float* h = font.CharRect('H');
  int ink = 0;
  for (int row = static_cast<int>(h[1] * 256); row < static_cast<int>(h[3] * 256); ++row)
    for (int col = static_cast<int>(h[0] * 256); col < static_cast<int>(h[2] * 256); ++col)
      ink += Rgb(texel(col, row)) != 0;
  EXPECT_GT(ink, 10);
}

// The atlas side is known after InitDeviceObjects, so nothing here calls RestoreDeviceObjects. The
// bold flag does not change the side picked for 21 points.
TEST_F(SystemFontTest, LargerPointSizesUseLargerAtlases) {
  CSystemFont big("Arial", 41, 0);
  ASSERT_TRUE(Succeeded(big.InitDeviceObjects(device.get())));
  EXPECT_EQ(big.TextureWidth(), 1024u);
  CSystemFont medium("Arial", 21, SYSFONT_BOLD);
  ASSERT_TRUE(Succeeded(medium.InitDeviceObjects(device.get())));
  EXPECT_EQ(medium.TextureWidth(), 512u);
}

// Measuring needs only InitDeviceObjects, not the drawing state. The expected widths come from the
// same face opened separately at 12 pixels, the height that 9 points map to.
TEST_F(SystemFontTest, TextExtentOfTwoLinesIsTheWiderLineByTwoRows) {
  CSystemFont font("Arial", 9, 0);
  ASSERT_TRUE(Succeeded(font.InitDeviceObjects(device.get())));
  TrueTypeFace* face = TrueTypeOpenFace("Arial", false, false);
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(TrueTypeSetPixelHeight(face, 12));
  const int row = TrueTypeGetMetrics(face).height;
  TextExtent extent;
  ASSERT_TRUE(Succeeded(font.GetTextExtent("W\nab", &extent)));
  EXPECT_EQ(extent.cx,
            std::max(TrueTypeAdvance(face, 'W'), TrueTypeAdvance(face, 'a') + TrueTypeAdvance(face, 'b')));
  EXPECT_EQ(extent.cy, 2 * row);
  ASSERT_TRUE(Succeeded(font.GetTextExtent("i\nWWW\tx", &extent)));  // control characters count nothing
  // The second line is the wider one here. The tab adds no width, leaving three W and one x.
  EXPECT_EQ(extent.cx, 3 * TrueTypeAdvance(face, 'W') + TrueTypeAdvance(face, 'x'));
  ASSERT_TRUE(Succeeded(font.GetTextExtent("", &extent)));
  EXPECT_EQ(extent.cx, 0);
  // Empty text still counts as one row, so a caller gets a line height with zero width.
  EXPECT_EQ(extent.cy, row);
  TrueTypeCloseFace(face);
  EXPECT_EQ(font.GetTextExtent(nullptr, &extent), E_FAIL);
  EXPECT_EQ(font.GetTextExtent("x", nullptr), E_FAIL);
}

TEST_F(SystemFontTest, DrawTextLightsItsBoxAndBatchesFiftyGlyphsPerDraw) {
  CSystemFont font("Arial", 9, 0);
  ASSERT_TRUE(Succeeded(font.InitDeviceObjects(device.get())));
  ASSERT_TRUE(Succeeded(font.RestoreDeviceObjects()));
  TextExtent extent;
  ASSERT_TRUE(Succeeded(font.GetTextExtent("HH", &extent)));

  // A known value is set before drawing so that the check after DrawText can tell whether the
  // caller's state was put back.
  device->SetRenderState(RS_ZENABLE, 1);
  BeginFrame();
  ASSERT_TRUE(Succeeded(font.DrawText(100, 50, 0xFFFFFF00, "HH")));
  EXPECT_EQ(device->GetRenderState(RS_ZENABLE), 1u);  // the saved states are back
  EXPECT_EQ(device->GetRenderState(RS_ALPHATESTENABLE), 0u);
  Image frame = ReadBack();
  int inside = 0, outside = 0;
  // The scanned area begins 10 pixels left of and above the text position, so ink that strays from
  // the measured box is counted as outside.
  for (int y = 40; y < 80; ++y)
    for (int x = 90; x < 140; ++x) {
      const uint32_t p = Rgb(frame.GetPixel(x, y));
      const bool in = x >= 100 && x < 100 + extent.cx && y >= 50 && y < 50 + extent.cy;
      (in ? inside : outside) += p != 0;
      if (p != 0) {
        EXPECT_EQ(Blue(p), 0) << x << "," << y;  // yellow text, no blue
      }
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);

  // 120 glyphs over three lines: draws of 50, 50 and 20 glyphs.
  std::string text(40, 'x');
  text = text + "\n" + text + "\n" + text;
  // This ends the frame holding the "HH" draw, so its draw call is not added to the ones counted
  // next.
  Present();
  BeginFrame();
  ASSERT_TRUE(Succeeded(font.DrawText(0, 100, 0xFFFFFFFF, text.c_str())));
  Present();
  // The statistics describe the frame closed by the last Present, so they can only be read after
  // it.
  EXPECT_EQ(device->GetLastFrameStats().drawCalls, 3u);

  font.InvalidateDeviceObjects();
  // After InvalidateDeviceObjects the font refuses to draw instead of using released drawing
  // state.
  EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "x"), E_FAIL);
}

// The failure carries through the calls in order: without a face there is no atlas, so restoring
// and drawing also return E_FAIL and nothing has to be undone by the caller.
TEST_F(SystemFontTest, AFaceThatIsNotInstalledFailsCreation) {
  CSystemFont font("No Such Face Kelvaran", 9, 0);
  EXPECT_EQ(font.InitDeviceObjects(device.get()), E_FAIL);
  EXPECT_EQ(font.AtlasTexture(), nullptr);
  EXPECT_EQ(font.RestoreDeviceObjects(), E_FAIL);
  EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "x"), E_FAIL);
}
