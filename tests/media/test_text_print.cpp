// Bitmap-font text on the device: the glyph table read from language.ini and
// PrintText's glyph positions, alignments, translations and image texts,
// checked by the coloured glyph bars of the generated test font.
#include "SpriteDeviceFixture.h"

namespace {

class TextPrintTest : public SpriteDeviceTest {
 protected:
  void SetUp() override {
    SpriteDeviceTest::SetUp();
    g_SymbolsInRow = kDefaultSymbolsInRow;
    g_SymbolsInCol = kDefaultSymbolsInCol;
    UseTestLanguage();
    std::filesystem::create_directories("Bitmaps/Common");
    WriteTestFont("Bitmaps/Common/font01.png");
  }

  // Length of the run of pixels of row y starting at x0 whose colour is not black, going by step.
  static int Run(const Image& image, int x0, int y, int step) {
    int n = 0;
    for (int x = x0; x >= 0 && x < image.Width() && Rgb(image.GetPixel(x, y)) != 0; x += step) ++n;
    return n;
  }
  // Pixels of row y that are not black.
  static int LitInRow(const Image& image, int y) {
    int n = 0;
    for (int x = 0; x < image.Width(); ++x) n += Rgb(image.GetPixel(x, y)) != 0;
    return n;
  }
  static int RunDown(const Image& image, int x, int y0) {
    int n = 0;
    for (int y = y0; y < image.Height() && Rgb(image.GetPixel(x, y)) != 0; ++y) ++n;
    return n;
  }
};

}  // namespace

TEST_F(TextPrintTest, GlyphTableComesFromTheLanguageSection) {
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  EXPECT_NE(sprites->GetFontTexture(), nullptr);
  EXPECT_STREQ(sprites->GetFontFile(), "Bitmaps\\Common\\font01.png");
  EXPECT_EQ(g_SymbolsInRow, 4);
  EXPECT_EQ(g_SymbolsInCol, 2);
  EXPECT_EQ(sprites->SymbolIndex('A'), 0);
  EXPECT_EQ(sprites->SymbolIndex('H'), 7);
  EXPECT_EQ(sprites->SymbolIndex(' '), -1);
  const float expected[8] = {0.5f, 0.75f, 1.0f, 0.25f, 0.625f, 0.375f, 0.0f, 0.0f};
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(sprites->GetSymbolWidth(k), expected[k]) << k;
  // The second row's third piece does not parse: one message, and the row ends there.
  EXPECT_EQ(CountOf(LogText(), "Can't load symbol width from 'language.ini'"), 1);

  // Another font switches the texture only: the widths are read once per run.
  WriteSolidPng("Bitmaps/Common/font01a.png", 64, 32, 0xFFFFFFFF);
  dir.Write("language.ini", "[Test]\nSymbolList=ABCDEFGH\nLine01_Width=1,1,1,1\n");
  Texture* first = sprites->GetFontTexture();
  sprites->LoadFont("Bitmaps\\Common\\font01a.png");
  EXPECT_NE(sprites->GetFontTexture(), first);
  EXPECT_STREQ(sprites->GetFontFile(), "Bitmaps\\Common\\font01a.png");
  EXPECT_FLOAT_EQ(sprites->GetSymbolWidth(0), 0.5f);
  // The cell counts keep their values when the keys are gone.
  EXPECT_EQ(g_SymbolsInRow, 4);
  EXPECT_EQ(g_SymbolsInCol, 2);
  // Passing the manager's own font file back works (menus remember and restore it).
  sprites->LoadFont(sprites->GetFontFile());
  EXPECT_STREQ(sprites->GetFontFile(), "Bitmaps\\Common\\font01a.png");
}

TEST_F(TextPrintTest, GlyphsSitWhereTheirWidthsPutThemInEachAlignment) {
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  // size 0.1 of 480 lines: 48-pixel cells, glyph boxes 48 px wide (cells are square);
  // A, B and C are 24, 36 and 48 px wide: 108 px in all.
  const int widths[3] = {24, 36, 48};
  struct Case {
    const char* what;
    float x;
    unsigned flags;
    int start;  // pixel where the line begins
  } cases[] = {
      {"left", 0.1f, 0, 64}, {"centred", 0.5f, TXT_CENTRE, 320 - 54}, {"right", 0.9f, TXT_RIGHT, 576 - 108}};
  for (const Case& c : cases) {
    BeginFrame();
    EXPECT_EQ(sprites->PrintText(c.x, 0.5f, 0.1f, 0xFFFFFFFF, c.flags, "ABC"), 0);
    Image frame = ReadBack();
    int left = c.start;
    for (int k = 0; k < 3; ++k) {
      const uint32_t colour = Rgb(kGlyphColours[k]);
      EXPECT_EQ(Rgb(frame.GetPixel(left + 4, 240)), colour) << c.what << " glyph " << k << " left edge";
      EXPECT_EQ(Rgb(frame.GetPixel(left + widths[k] / 2, 240)), colour) << c.what << " glyph " << k;
      EXPECT_EQ(Rgb(frame.GetPixel(left + widths[k] - 4, 240)), colour)
          << c.what << " glyph " << k << " right edge";
      left += widths[k];
    }
    EXPECT_EQ(Rgb(frame.GetPixel(c.start - 4, 240)), 0u) << c.what;
    EXPECT_EQ(Rgb(frame.GetPixel(left + 4, 240)), 0u) << c.what;
    // The glyphs are the cell's height, centred on y (the top 8 percent of the cell is never sampled).
    EXPECT_EQ(Rgb(frame.GetPixel(c.start + 12, 262)), Rgb(kGlyphColours[0])) << c.what;
    EXPECT_EQ(Rgb(frame.GetPixel(c.start + 12, 266)), 0u) << c.what;
    EXPECT_EQ(Rgb(frame.GetPixel(c.start + 12, 214)), 0u) << c.what;
  }
}

TEST_F(TextPrintTest, SpacesAndUnknownCharactersLeaveGaps) {
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  BeginFrame();
  // "A C": A centred at 12 px from the start, the gap adds half a cell (24), C a quarter cell plus its half.
  sprites->PrintText(0.1f, 0.5f, 0.1f, 0xFFFFFFFF, TXT_LITERAL, "A C");
  Image frame = ReadBack();
  const int a = 64 + 12, c = a + 24 + 12 + 24;
  EXPECT_EQ(Rgb(frame.GetPixel(a, 240)), Rgb(kGlyphColours[0]));
  EXPECT_EQ(Rgb(frame.GetPixel(c - 20, 240)), Rgb(kGlyphColours[2]));
  EXPECT_EQ(Rgb(frame.GetPixel(c + 20, 240)), Rgb(kGlyphColours[2]));
  EXPECT_EQ(Rgb(frame.GetPixel(c - 28, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(c + 28, 240)), 0u);
}

TEST_F(TextPrintTest, KeysAreTranslatedUnlessLiteralAndMissingTranslationsShowTheKey) {
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  struct Case {
    const char* key;
    unsigned flags;
    uint32_t firstColour;  // colour at the first glyph's centre
  } cases[] = {
      {"GREETING", 0, kGlyphColours[2]},            // translated to "CBA": C first, 48 px wide
      {"EMPTY", 0, kGlyphColours[4]},               // empty translation: the key itself, E first
      {"ACE", 0, kGlyphColours[0]},                 // no translation: the key itself
      {"GREETING", TXT_LITERAL, kGlyphColours[6]},  // shown as given: G first
  };
  for (const Case& c : cases) {
    BeginFrame();
    sprites->PrintText(0.1f, 0.5f, 0.1f, 0xFFFFFFFF, c.flags, c.key);
    EXPECT_EQ(Rgb(ReadBack().GetPixel(64 + 10, 240)), Rgb(c.firstColour)) << c.key;
  }
  // The colour argument tints the glyphs.
  BeginFrame();
  sprites->PrintText(0.1f, 0.5f, 0.1f, 0xFF808080, TXT_LITERAL, "A");
  const uint32_t grey = ReadBack().GetPixel(64 + 12, 240);
  EXPECT_NEAR(Red(grey), 128, 1);
  EXPECT_EQ(Green(grey) + Blue(grey), 0);
  BeginFrame();
  sprites->PrintText(0.1f, 0.5f, 0.1f, 0xFFFF0000, TXT_LITERAL, "B");
  EXPECT_EQ(LitInRow(ReadBack(), 240), 0);  // a green glyph in red light
}

TEST_F(TextPrintTest, TexelSizeGlyphsUseTheFontsOwnCells) {
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  BeginFrame();
  // 16-pixel cells: A (8 px) then B (12 px) from x = 100.
  sprites->PrintText(100.0f / kScreenW, 0.5f, 0.5f, 0xFFFFFFFF, TXT_TEXEL_SIZE | TXT_LITERAL, "AB");
  Image frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(104, 240)), Rgb(kGlyphColours[0]));
  EXPECT_EQ(Rgb(frame.GetPixel(114, 240)), Rgb(kGlyphColours[1]));
  EXPECT_EQ(Rgb(frame.GetPixel(123, 240)), 0u);
  EXPECT_EQ(Rgb(frame.GetPixel(104, 250)), 0u);  // about 15 px high, not half the screen
}

TEST_F(TextPrintTest, ImageTextsKeepTheirAspectAtTheRequestedHeight) {
  WriteSolidPng("logo.png", 40, 20, 0xFFFFFF00);
  // No font bound: image texts are still drawn, letters are not.
  BeginFrame();
  sprites->PrintText(0.5f, 0.5f, 0.1f, 0xFFFFFFFF, TXT_LITERAL, "ABC");
  EXPECT_EQ(LitInRow(ReadBack(), 240), 0);
  EXPECT_EQ(CountOf(LogText(), "FAILED"), 0);

  struct Case {
    float x;
    unsigned flags;
    int left;  // first covered pixel of a 192 x 96 image (0.2 of the height at 2:1)
  } cases[] = {{0.5f, TXT_CENTRE, 224}, {0.1f, 0, 64}, {0.9f, TXT_RIGHT, 384}};
  for (const Case& c : cases) {
    BeginFrame();
    sprites->PrintText(c.x, 0.5f, 0.2f, 0xFFFFFFFF, c.flags, "LOGO");  // translated to logo.png
    Image frame = ReadBack();
    EXPECT_EQ(Rgb(frame.GetPixel(c.left, 240)), 0xFFFF00u) << c.flags;
    EXPECT_EQ(Run(frame, c.left, 240, 1), 192) << c.flags;
    EXPECT_EQ(Run(frame, c.left, 240, -1), 1) << c.flags;
    EXPECT_EQ(RunDown(frame, c.left + 10, 192), 96) << c.flags;
    EXPECT_EQ(Rgb(frame.GetPixel(c.left + 10, 191)), 0u) << c.flags;
  }

  // At texel size the image keeps its own 40 x 20 pixels.
  BeginFrame();
  sprites->PrintText(0.5f, 0.5f, 0.2f, 0xFFFFFFFF, TXT_CENTRE | TXT_TEXEL_SIZE | TXT_LITERAL, "logo.png");
  Image frame = ReadBack();
  EXPECT_EQ(Run(frame, 300, 240, 1), 40);
  EXPECT_EQ(RunDown(frame, 310, 230), 20);

  // An image that cannot be loaded draws nothing and logs its failure.
  BeginFrame();
  sprites->PrintText(0.5f, 0.5f, 0.2f, 0xFFFFFFFF, TXT_LITERAL, "missing.tga");
  EXPECT_EQ(LitInRow(ReadBack(), 240), 0);
  EXPECT_EQ(CountOf(LogText(), "Loading image: 'missing.tga' ... FAILED"), 1);
}

TEST_F(TextPrintTest, OverlongTextIsCutAndPrintReturnsOne) {
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  std::string text(2000, 'A');
  BeginFrame();
  EXPECT_EQ(sprites->Print(0.1f, 0.5f, 0.1f, 0xFFFFFFFF, TXT_LITERAL, text.c_str()), 1);
  Image frame = ReadBack();
  EXPECT_EQ(Rgb(frame.GetPixel(64 + 4, 240)), Rgb(kGlyphColours[0]));
  EXPECT_EQ(Rgb(frame.GetPixel(64 - 4, 240)), 0u);
}

TEST_F(TextPrintTest, PurgedTexturesLeaveNoFontUntilItIsLoadedAgain) {
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  sprites->DeleteAllTextures();
  EXPECT_EQ(sprites->GetFontTexture(), nullptr);
  BeginFrame();
  sprites->PrintText(0.1f, 0.5f, 0.1f, 0xFFFFFFFF, TXT_LITERAL, "ABC");
  EXPECT_EQ(LitInRow(ReadBack(), 240), 0);
  sprites->LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  BeginFrame();
  sprites->PrintText(0.1f, 0.5f, 0.1f, 0xFFFFFFFF, TXT_LITERAL, "ABC");
  EXPECT_EQ(Rgb(ReadBack().GetPixel(64 + 12, 240)), Rgb(kGlyphColours[0]));
}
