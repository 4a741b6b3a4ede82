// A whole test screen through the sprite manager and both fonts: sprites, an
// animated frame, gauges, bitmap text in the three alignments and a
// system-font line, presented and written as a screenshot for a person to
// look at (build/media-test-screen.png). The pixels that can be predicted are
// checked as well.
#include <fstream>

#include "SpriteDeviceFixture.h"
#include "media/CSystemFont.h"
#include "platform/TrueType.h"

namespace {

constexpr int kCell = 32;

// Renders printable ASCII into a 16 x 8 grid of 32-pixel cells the way the bitmap font
// expects it (ink centred in the sampled 94 percent of a cell, white with coverage
// as alpha) and writes the matching glyph table into language.ini.
bool WriteTrueTypeFont(const char* imagePath) {
  TrueTypeFace* face = TrueTypeOpenFace("Arial", true, false);
  if (face == nullptr || !TrueTypeSetPixelHeight(face, 24)) return false;
  const int top = (kCell - TrueTypeGetMetrics(face).height) / 2 + 2;
  std::vector<uint8_t> coverage(16 * kCell * 8 * kCell, 0);
  std::string symbols, widths[8];
  for (int k = 0; k < 94; ++k) {
    const char c = static_cast<char>(33 + k);
    const int advance = TrueTypeAdvance(face, static_cast<unsigned char>(c));
    const int cx = (k % 16) * kCell, cy = (k / 16) * kCell;
    const int pen = static_cast<int>(0.47f * kCell - advance / 2.0f);
    TrueTypeDrawChar(face, static_cast<unsigned char>(c), coverage.data() + cy * 16 * kCell + cx, kCell,
                     kCell, 16 * kCell, pen, top);
    symbols += c;
    std::string& row = widths[k / 16];
    if (!row.empty()) row += ",";
    row += std::to_string(advance * 16.0f / kCell);
  }
  TrueTypeCloseFace(face);
  Image font(16 * kCell, 8 * kCell);
  for (int y = 0; y < font.Height(); ++y)
    for (int x = 0; x < font.Width(); ++x)
      font.SetPixel(x, y, (static_cast<uint32_t>(coverage[y * font.Width() + x]) << 24) | 0xFFFFFF);
  if (!font.SavePng(imagePath)) return false;

  std::ofstream ini("language.ini");
  ini << "[Screen]\nSymbolList=" << symbols << "\nSYMBOLS_IN_ROW=16\nSYMBOLS_IN_COL=8\n";
  for (int r = 0; r < 8; ++r) ini << "Line0" << (r + 1) << "_Width=" << widths[r] << "\n";
  ini << "TITLE=Kelvaran media test\n";
  return true;
}

}  // namespace

using SpriteScreenTest = SpriteDeviceTest;

TEST_F(SpriteScreenTest, TestScreenScreenshot) {
  ASSERT_TRUE(WriteTrueTypeFont("font.png"));
  snprintf(g_LanguageName, sizeof(g_LanguageName), "%s", "Screen");
  sprites->LoadSymbolWidths("font.png");
  ASSERT_NE(sprites->GetFontTexture(), nullptr);

  WriteSolidPng("panel.png", 8, 8, 0xC0203050);
  WriteSolidPng("frame.png", 8, 8, 0xFF404040);
  WriteSolidPng("fill.png", 8, 8, 0xFF20C040);
  Image sheet(32, 16);
  const uint32_t cells[8] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40,
                             0xFFFF40FF, 0xFF40FFFF, 0xFFFFFFFF, 0xFF808080};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) sheet.SetPixel(x, y, cells[(y / 8) * 4 + x / 8]);
  ASSERT_TRUE(sheet.SavePng("sheet.png"));

  CSystemFont font("Arial", 9, 0);
  ASSERT_TRUE(Succeeded(font.InitDeviceObjects(device.get())));
  ASSERT_TRUE(Succeeded(font.RestoreDeviceObjects()));

  BeginFrame(0xFF101018);
  // A translucent panel, a flat white quad, an additive red square and every frame of a sheet.
  sprites->DrawSprite(sprites->GetTexture("panel.png"), 0.5f, 0.5f, 0.9f, 0.9f, 0, 0, 1, 1, 0xFFFFFFFF,
                      SPR_ALPHA);
  sprites->DrawSprite(nullptr, 0.15f, 0.2f, 0.1f, 0.1f, 0, 0, 1, 1, 0xFFE0E0E0, 0);
  sprites->DrawSprite(nullptr, 0.2f, 0.25f, 0.1f, 0.1f, 0, 0, 1, 1, 0xFF800000, SPR_ADDITIVE);
  for (int k = 0; k < 8; ++k)
    sprites->DrawSpriteFrame(sprites->GetTexture("sheet.png"), 0.4f + 0.06f * k, 0.2f, 0.05f, 0.066f,
                             SPR_PHASE, 4, 2, (k + 0.5f) / 8, 0xFFFFFFFF);
  // Gauges at 0, 50 and 100 percent across, and one at 70 percent rising.
  for (int i = 0; i < 3; ++i)
    sprites->DrawGauge(sprites->GetTexture("frame.png"), sprites->GetTexture("fill.png"), 0.3f,
                       0.4f + 0.06f * i, 0.3f, 0.04f, i * 50, GAUGE_HORIZONTAL);
  sprites->DrawGauge(sprites->GetTexture("frame.png"), sprites->GetTexture("fill.png"), 0.85f, 0.46f, 0.04f,
                     0.2f, 70, GAUGE_VERTICAL);
  // Bitmap text: left at 0.1, centred on 0.5, right-aligned at 0.9, and a translated key.
  sprites->PrintText(0.1f, 0.65f, 0.05f, 0xFFFFFFFF, TXT_LITERAL, "Left aligned");
  sprites->PrintText(0.5f, 0.72f, 0.05f, 0xFFFFD040, TXT_CENTRE | TXT_LITERAL, "Centred text");
  sprites->PrintText(0.9f, 0.79f, 0.05f, 0xFF60C0FF, TXT_RIGHT | TXT_LITERAL, "Right aligned");
  sprites->PrintText(0.5f, 0.86f, 0.04f, 0xFFFFFFFF, TXT_CENTRE, "TITLE");
  ASSERT_TRUE(Succeeded(font.DrawText(8, 8, 0xFFFFFF00, "System font: 60.00 fps (Arial 9 pt)")));

  Image drawn = ReadBack();
  Present();
  const std::string shot = std::string(KELVARAN_BINARY_DIR) + "/media-test-screen.png";
  ASSERT_TRUE(Succeeded(device->SaveScreenshot(shot.c_str())));
  EXPECT_TRUE(std::filesystem::exists(shot));

  // Predictable pixels: the 50 percent gauge is filled up to its middle (x = 192 of 96..287).
  EXPECT_EQ(Rgb(drawn.GetPixel(150, 221)), 0x20C040u);
  EXPECT_EQ(Rgb(drawn.GetPixel(240, 221)), 0x404040u);
  // The flat white quad and, over it, the additive square.
  EXPECT_EQ(Rgb(drawn.GetPixel(80, 90)), 0xE0E0E0u);
  EXPECT_EQ(Rgb(drawn.GetPixel(120, 115)), 0xFFE0E0u);
  // Each sheet frame in turn.
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(Rgb(drawn.GetPixel(256 + static_cast<int>(38.4f * k), 96)), Rgb(cells[k])) << k;
}
