// Generates the bitmap fonts and the pictures with lettering: renders Liberation
// Sans 2 (Debian package fonts-liberation2, SIL Open Font License 1.1; the older
// fonts-liberation 1.x is under the GPL and is not used) through the platform's TrueType
// rasteriser into Bitmaps/Common/font01.png (normal) and font01a.png
// (highlighted), writes their glyph table (SymbolList, cell counts, LineNN_Width)
// into every language section of language.ini, and paints the title, logo,
// instructions and menu pictures; the instructions picture of each language is
// lettered from that language's texts in language.ini.
//
// Texts are single bytes in ISO 8859-1 (Latin-1), as the game's glyph lookup and
// language.ini hold them; a byte is the Unicode code point of its character.
//
// usage: kelvaran-gen-font <data directory>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TrueType.h"
#include "tools/gen/Canvas.h"
#include "tools/gen/Emblems.h"
#include "tools/gen/GenUtil.h"
#include "tools/gen/ImageFiles.h"

using namespace gen;

namespace {

constexpr int kCell = 64;         // pixels per glyph cell
constexpr int kPerRow = 16;       // SYMBOLS_IN_ROW
constexpr int kRows = 8;          // SYMBOLS_IN_COL
constexpr int kGlyphPixels = 40;  // em height of the font face in a cell
constexpr double kPi = 3.14159265358979323846;

// Glyph order of the font image: printable ASCII, then the Latin-1 letters and
// marks of German, French and Spanish texts (written as bytes, see above). ';'
// comes last, so that an INI reader that cuts values at a semicolon loses no
// other glyph.
const std::string kSymbols =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+,-./:<=>?@[\\]^_`{|}~"
    "\xC4\xD6\xDC\xE4\xF6\xFC\xDF"                              // Ä Ö Ü ä ö ü ß
    "\xC9\xC8\xCA\xC0\xC2\xC7\xD4\xCE\xDB"                      // É È Ê À Â Ç Ô Î Û
    "\xE9\xE8\xEA\xEB\xE0\xE2\xE7\xF4\xFB\xEE\xEF\xF9\xF1\xD1"  // é è ê ë à â ç ô û î ï ù ñ Ñ
    "\xBF\xA1\xAB\xBB"                                          // ¿ ¡ « »
    ";";

std::string g_data;
bool g_ok = true;

// An 8-bit coverage picture of one text line.
struct Coverage {
  int w = 0, h = 0;
  std::vector<uint8_t> a;
  double At(int x, int y) const {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0 : a[size_t(y) * w + x] / 255.0;
  }
};

Coverage RenderLine(TrueTypeFace* face, const std::string& text, int pixels, int pad) {
  Coverage c;
  if (!TrueTypeSetPixelHeight(face, pixels)) return c;
  TrueTypeMetrics m = TrueTypeGetMetrics(face);
  c.w = TrueTypeTextWidth(face, text.c_str()) + 2 * pad;
  c.h = m.height + 2 * pad;
  c.a.assign(size_t(c.w) * c.h, 0);
  int x = pad;
  for (unsigned char ch : text) x += TrueTypeDrawChar(face, ch, c.a.data(), c.w, c.h, size_t(c.w), x, pad);
  return c;
}

// Coverage grown by r pixels, for outlines and glows: a two-pass chamfer
// distance to the glyph, turned back into an antialiased edge at distance r.
Coverage Grow(const Coverage& src, int r) {
  const double big = 1e9, diag = std::sqrt(2.0);
  std::vector<double> d(src.a.size());
  for (size_t i = 0; i < d.size(); ++i) {
    double c = src.a[i] / 255.0;
    d[i] = c >= 0.5 ? 0.0 : (c > 0 ? 0.5 - c : big);
  }
  auto at = [&](int x, int y) -> double& { return d[size_t(y) * src.w + x]; };
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      double& v = at(x, y);
      if (x > 0) v = std::min(v, at(x - 1, y) + 1);
      if (y > 0) v = std::min(v, at(x, y - 1) + 1);
      if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + diag);
      if (x + 1 < src.w && y > 0) v = std::min(v, at(x + 1, y - 1) + diag);
    }
  for (int y = src.h - 1; y >= 0; --y)
    for (int x = src.w - 1; x >= 0; --x) {
      double& v = at(x, y);
      if (x + 1 < src.w) v = std::min(v, at(x + 1, y) + 1);
      if (y + 1 < src.h) v = std::min(v, at(x, y + 1) + 1);
      if (x + 1 < src.w && y + 1 < src.h) v = std::min(v, at(x + 1, y + 1) + diag);
      if (x > 0 && y + 1 < src.h) v = std::min(v, at(x - 1, y + 1) + diag);
    }
  Coverage out = src;
  for (size_t i = 0; i < d.size(); ++i) {
    double k = std::clamp(r + 0.5 - d[i], 0.0, 1.0);
    out.a[i] = uint8_t(std::lround(std::max(k, src.a[i] / 255.0) * 255));
  }
  return out;
}

// Paints text with a fill gradient (top to bottom), an outline and an optional glow.
void PaintText(Canvas& dst, TrueTypeFace* face, const std::string& text, int pixels, double cx, double cy,
               Color top, Color bottom, Color outline, int outlineWidth, Color glow = Color{0, 0, 0, 0},
               int glowWidth = 0) {
  int pad = std::max(outlineWidth, glowWidth) + 2;
  Coverage fill = RenderLine(face, text, pixels, pad);
  if (fill.w == 0) {
    g_ok = false;
    return;
  }
  int ox = int(std::lround(cx - fill.w / 2.0)), oy = int(std::lround(cy - fill.h / 2.0));
  if (glowWidth > 0) {
    Coverage g = Grow(fill, glowWidth);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) dst.Blend(ox + x, oy + y, glow, g.At(x, y) * g.At(x, y) * 0.45);
  }
  if (outlineWidth > 0) {
    Coverage o = Grow(fill, outlineWidth);
    for (int y = 0; y < o.h; ++y)
      for (int x = 0; x < o.w; ++x) dst.Blend(ox + x, oy + y, outline, o.At(x, y));
  }
  for (int y = 0; y < fill.h; ++y) {
    Color c = Mix(top, bottom, double(y) / std::max(1, fill.h - 1));
    for (int x = 0; x < fill.w; ++x) dst.Blend(ox + x, oy + y, c, fill.At(x, y));
  }
}

// ---------------------------------------------------------------- bitmap font

struct GlyphTable {
  std::vector<double> widths;  // sixteenths of a cell, per cell
};

GlyphTable MakeFonts(TrueTypeFace* face) {
  GlyphTable table;
  table.widths.assign(kPerRow * kRows, 0.0);
  Canvas normal(kCell * kPerRow, kCell * kRows), high(kCell * kPerRow, kCell * kRows);
  if (!TrueTypeSetPixelHeight(face, kGlyphPixels)) {
    g_ok = false;
    return table;
  }
  TrueTypeMetrics m = TrueTypeGetMetrics(face);
  // The game never samples the top 8 % and the right 6 % of a cell: the line
  // sits in the remaining box, centred on 47 % of the cell width.
  int lineTop = int(kCell * 0.08) + std::max(0, (kCell - int(kCell * 0.08) - m.height) / 2);
  // A broad, nearly opaque outline keeps white text readable over snow and haze.
  const int outline = 4;
  for (size_t i = 0; i < kSymbols.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(kSymbols[i]);
    int adv = TrueTypeAdvance(face, ch);
    int col = int(i) % kPerRow, row = int(i) / kPerRow;
    Coverage c;
    c.w = kCell;
    c.h = kCell;
    c.a.assign(size_t(kCell) * kCell, 0);
    int pen = int(std::lround(kCell * 0.47 - adv / 2.0));
    TrueTypeDrawChar(face, ch, c.a.data(), c.w, c.h, size_t(c.w), pen, lineTop);
    Coverage o = Grow(c, outline);
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        int px = col * kCell + x, py = row * kCell + y;
        double v = double(y - lineTop) / std::max(1, m.height);
        normal.Blend(px, py, Rgb(0.02, 0.03, 0.08), o.At(x, y) * 0.97);
        normal.Blend(px, py, Mix(Rgb(1, 1, 1), Rgb(0.78, 0.84, 0.95), Clamp01(v)), c.At(x, y));
        high.Blend(px, py, Rgb(0.45, 0.08, 0.0), o.At(x, y) * 0.9);
        high.Blend(px, py, Mix(Rgb(1.0, 0.97, 0.6), Rgb(1.0, 0.55, 0.1), Clamp01(v)), c.At(x, y));
      }
    // Advance plus the outline on both sides, in sixteenths of a cell.
    table.widths[i] = std::min(16.0, (adv + 2.0 * outline - 1.0) * 16.0 / kCell);
  }
  if (!SaveImage(g_data, "Bitmaps/Common/font01.png", normal)) g_ok = false;
  if (!SaveImage(g_data, "Bitmaps/Common/font01a.png", high)) g_ok = false;
  return table;
}

// The glyph-table keys, as every language section carries them.
std::vector<std::string> GlyphTableLines(const GlyphTable& t) {
  std::vector<std::string> keys;
  keys.push_back("SymbolList=" + kSymbols);
  keys.push_back("SYMBOLS_IN_ROW=" + std::to_string(kPerRow));
  keys.push_back("SYMBOLS_IN_COL=" + std::to_string(kRows));
  for (int r = 0; r < kRows; ++r) {
    char name[32];
    std::snprintf(name, sizeof name, r + 1 < 10 ? "Line0%d_Width=" : "Line%d_Width=", r + 1);
    std::string line = name;
    for (int c = 0; c < kPerRow; ++c) {
      char v[16];
      std::snprintf(v, sizeof v, "%.2f", t.widths[size_t(r * kPerRow + c)]);
      line += (c ? "," : "") + std::string(v);
    }
    keys.push_back(line);
  }
  return keys;
}

bool IsGlyphTableKey(const std::string& l) {
  std::string k = l.substr(0, l.find('='));
  for (char& ch : k) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  bool width = k.size() > 10 && k.rfind("LINE", 0) == 0 && k.compare(k.size() - 6, 6, "_WIDTH") == 0;
  return k == "SYMBOLLIST" || k == "SYMBOLS_IN_ROW" || k == "SYMBOLS_IN_COL" || width;
}

// Rewrites the glyph-table keys of every language section of language.ini (all
// languages share the font), keeping every other line as it is; the file is only
// written when something changed. The texts of each section are kept for the
// pictures that are lettered in that language.
void WriteGlyphTable(const GlyphTable& t, std::map<std::string, std::map<std::string, std::string>>* texts) {
  std::string path = g_data + "/language.ini";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gen: cannot read %s\n", path.c_str());
    g_ok = false;
    return;
  }
  const std::vector<std::string> keys = GlyphTableLines(t);
  std::ostringstream out;
  std::string line, section;
  bool any = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      out << line << "\n";
      for (const std::string& k : keys) out << k << "\n";
      any = true;
      continue;
    }
    if (!section.empty() && IsGlyphTableKey(line)) continue;
    size_t eq = line.find('=');
    if (!section.empty() && !line.empty() && line[0] != ';' && eq != std::string::npos)
      (*texts)[section][line.substr(0, eq)] = line.substr(eq + 1);
    out << line << "\n";
  }
  if (!any) {
    out << "[ENGLISH]\n";
    for (const std::string& k : keys) out << k << "\n";
  }
  if (!WriteFileIfChanged(path, out.str())) g_ok = false;
}

// ---------------------------------------------------------------- pictures

Canvas Sky(int w, int h, uint64_t seed) {
  Canvas c(w, h);
  c.VerticalGradient(Hex(0x050814), Hex(0x1c1430));
  Rng r(seed);
  for (int i = 0; i < w * h / 3000; ++i)
    c.Disc(r.Range(0, w), r.Range(0, h), r.Range(0.4, 1.4), Rgb(0.9, 0.9, 1, r.Range(0.2, 0.8)));
  return c;
}

// The hero craft seen from above, nose up, for the menu and the instructions.
void PaintCraft(Canvas& c, double cx, double cy, double s) {
  auto P = [&](std::vector<double> pts) {
    for (size_t i = 0; i < pts.size(); i += 2) {
      pts[i] = cx + pts[i] * s;
      pts[i + 1] = cy + pts[i + 1] * s;
    }
    return pts;
  };
  c.Glow(cx, cy + 0.95 * s, 0.5 * s, Rgb(0.3, 0.6, 1.0), 2.0);
  c.Polygon(P({0,    -1.0, 0.12, -0.45, 0.95, 0.25,  0.95, 0.42,  0.14, 0.3,   0.2,
               0.75, -0.2, 0.75, -0.14, 0.3,  -0.95, 0.42, -0.95, 0.25, -0.12, -0.45}),
            Rgb(0.78, 0.82, 0.9));
  c.Polygon(P({0, -1.0, 0.12, -0.45, 0.14, 0.3, 0.0, 0.35}), Rgb(0.92, 0.94, 1.0));
  c.Polygon(P({0.85, 0.22, 0.95, 0.25, 0.95, 0.42, 0.85, 0.40}), Rgb(0.85, 0.2, 0.15));
  c.Polygon(P({-0.85, 0.22, -0.95, 0.25, -0.95, 0.42, -0.85, 0.40}), Rgb(0.85, 0.2, 0.15));
  c.Polygon(P({0, -0.7, 0.07, -0.45, 0.0, -0.25, -0.07, -0.45}), Rgb(0.15, 0.45, 0.9));
  c.Glow(cx - 0.08 * s, cy + 0.78 * s, 0.12 * s, Rgb(0.5, 0.8, 1.0), 1.5);
  c.Glow(cx + 0.08 * s, cy + 0.78 * s, 0.12 * s, Rgb(0.5, 0.8, 1.0), 1.5);
}

void Pictures(TrueTypeFace* bold, TrueTypeFace* regular) {
  const Color steelTop = Rgb(0.95, 0.97, 1.0), steelBottom = Rgb(0.45, 0.55, 0.75);
  const Color fireTop = Rgb(1.0, 0.95, 0.55), fireBottom = Rgb(1.0, 0.45, 0.1);

  // Title over the flames of the main menu (drawn 0.25 high, about 0.6 wide).
  Canvas title(1024, 420);
  PaintText(title, bold, "KELVARAN", 172, 512, 190, fireTop, fireBottom, Rgb(0.25, 0.04, 0.0), 6,
            Rgb(1.0, 0.4, 0.05), 16);
  PaintText(title, regular, "A R C A D E   A S S A U L T", 44, 512, 350, steelTop, steelBottom,
            Rgb(0.02, 0.03, 0.1), 3);
  if (!SaveImage(g_data, "Bitmaps/Menu/QL_Title02.png", title)) g_ok = false;

  // Vendor logo of the start-up sequence.
  Canvas logo = Sky(1024, 512, 11);
  logo.Glow(512, 230, 260, Rgb(0.3, 0.15, 0.45), 2.0);
  PaintCraft(logo, 512, 170, 95);
  PaintText(logo, bold, "KELVARAN", 150, 512, 340, steelTop, steelBottom, Rgb(0.02, 0.03, 0.1), 5,
            Rgb(0.3, 0.5, 1.0), 14);
  PaintText(logo, regular, "an original arcade shoot-'em-up", 40, 512, 440, Rgb(0.9, 0.9, 0.95),
            Rgb(0.7, 0.75, 0.85), Rgb(0, 0, 0), 2);
  for (int y = 0; y < logo.Height(); ++y)
    for (int x = 0; x < logo.Width(); ++x) {
      // Soft rounded edge so that the logo sits on the black start screen.
      double dx = std::max(0.0, std::abs(x - 511.5) - 470) / 42,
             dy = std::max(0.0, std::abs(y - 255.5) - 215) / 40;
      logo.At(x, y).a *= Clamp01(1.0 - std::sqrt(dx * dx + dy * dy));
    }
  if (!SaveImage(g_data, "Bitmaps/Menu/logo_kelvaran.png", logo)) g_ok = false;

  for (int over = 0; over < 2; ++over) {
    Canvas small(240, 160);
    small.RoundRect(2, 2, 238, 158, 16, over ? Rgb(0.35, 0.15, 0.05, 0.85) : Rgb(0.03, 0.05, 0.12, 0.75));
    PaintCraft(small, 120, 58, 40);
    PaintText(small, bold, "KELVARAN", 40, 120, 128, over ? fireTop : steelTop,
              over ? fireBottom : steelBottom, Rgb(0, 0, 0), 2);
    if (!SaveImage(g_data, over ? "Bitmaps/Menu/logo_small_over.png" : "Bitmaps/Menu/logo_small.png", small))
      g_ok = false;
  }

  Canvas craft(384, 512);
  PaintCraft(craft, 192, 250, 170);
  if (!SaveImage(g_data, "Bitmaps/Menu/menu_craft.png", craft)) g_ok = false;
}

using LanguageTexts = std::map<std::string, std::string>;

std::string Text(const LanguageTexts& t, const std::string& key) {
  auto it = t.find(key);
  if (it == t.end()) {
    std::fprintf(stderr, "gen: language.ini has no %s for the instructions picture\n", key.c_str());
    g_ok = false;
    return "";
  }
  return it->second;
}

// Text starting at x, shrunk when it would run wider than maxWidth pixels.
void PaintLeft(Canvas& c, TrueTypeFace* face, const std::string& text, int pixels, double x, double y,
               double maxWidth, Color top, Color bottom) {
  if (text.empty()) return;
  Coverage probe = RenderLine(face, text, pixels, 3);
  if (probe.w > maxWidth) {
    pixels = std::max(12, int(pixels * maxWidth / probe.w));
    probe = RenderLine(face, text, pixels, 3);
  }
  PaintText(c, face, text, pixels, x + probe.w / 2.0, y, top, bottom, Rgb(0, 0, 0), 2);
}

// The instructions picture of one language: the controls and the mission goal on
// the left, every bonus capsule with its emblem on the right. Its file name is the
// language's own instructions.picture.
void Instructions(TrueTypeFace* bold, TrueTypeFace* regular, const LanguageTexts& t) {
  const Color fireTop = Rgb(1.0, 0.95, 0.55), fireBottom = Rgb(1.0, 0.45, 0.1);
  const Color textTop = Rgb(0.95, 0.96, 1), textBottom = Rgb(0.75, 0.8, 0.9);
  std::string file = Text(t, "instructions.picture");
  for (char& ch : file)
    if (ch == '\\') ch = '/';
  if (file.empty()) return;
  Canvas ins = Sky(1024, 768, 12);
  ins.RoundRect(30, 110, 994, 700, 22, Rgb(0.02, 0.03, 0.07, 0.8));
  PaintText(ins, bold, Text(t, "instructions.title"), 64, 512, 62, fireTop, fireBottom, Rgb(0.2, 0.03, 0), 4,
            Rgb(1, 0.4, 0.05), 10);
  double y = 160;
  PaintLeft(ins, bold, Text(t, "instructions.controls"), 34, 60, y, 430, fireTop, fireBottom);
  y += 44;
  for (int i = 1; i <= 6; ++i, y += 36)
    PaintLeft(ins, regular, Text(t, "instructions.control" + std::to_string(i)), 25, 60, y, 430, textTop,
              textBottom);
  y += 30;
  PaintLeft(ins, bold, Text(t, "instructions.missions"), 34, 60, y, 430, fireTop, fireBottom);
  y += 44;
  for (int i = 1; i <= 4; ++i, y += 36)
    PaintLeft(ins, regular, Text(t, "instructions.mission" + std::to_string(i)), 25, 60, y, 430, textTop,
              textBottom);

  // One line per bonus kind; the two kinds without an effect of their own, and the
  // two sealed capsules, share a line.
  const std::vector<std::vector<const char*>> lines = {{"bonus_gun.x"},
                                                       {"bonus_plasma.x"},
                                                       {"bonus_rocket.x"},
                                                       {"bonus_bomb.x"},
                                                       {"bonus_health.x"},
                                                       {"bonus_armor.x"},
                                                       {"bonus_life.x"},
                                                       {"bonus_score.x"},
                                                       {"bonus_speed.x", "bonus_invisibility.x"},
                                                       {"bonus_freeze.x", "bonus_shield.x"}};
  y = 160;
  PaintLeft(ins, bold, Text(t, "instructions.bonuses"), 34, 520, y, 440, fireTop, fireBottom);
  y += 50;
  for (const auto& line : lines) {
    double x = 540;
    for (const char* model : line) {
      const BonusLook* look = FindBonusLook(model);
      if (!look) continue;
      PaintBonusBadge(ins, *look, x, y, 20);
      x += 42;
    }
    std::string key = std::string("instructions.") + line[0];
    key.resize(key.size() - 2);  // without ".x"
    PaintLeft(ins, regular, Text(t, key), 24, 540 + 42 * 2 - 8, y, 994 - 30 - (540 + 76), textTop,
              textBottom);
    y += 48;
  }
  PaintCraft(ins, 250, 655, 30);
  if (!SaveImage(g_data, file, ins, 92)) g_ok = false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!DataDirArgument(argc, argv, &g_data)) return 2;
  // Opened by file, not by family: the family name also matches the GPL-licensed
  // Liberation 1.x, and the same file always gives the same glyphs.
  const char* kBoldFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
  const char* kRegularFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  TrueTypeFace* bold = TrueTypeOpenFile(kBoldFile);
  TrueTypeFace* regular = TrueTypeOpenFile(kRegularFile);
  if (!bold || !regular) {
    std::fprintf(stderr, "gen: %s is missing (Debian package fonts-liberation2)\n",
                 bold ? kRegularFile : kBoldFile);
    TrueTypeCloseFace(bold);
    TrueTypeCloseFace(regular);
    return 1;
  }
  GlyphTable table = MakeFonts(bold);
  std::map<std::string, LanguageTexts> texts;
  WriteGlyphTable(table, &texts);
  Pictures(bold, regular);
  for (const auto& language : texts) Instructions(bold, regular, language.second);
  TrueTypeCloseFace(bold);
  TrueTypeCloseFace(regular);
  return g_ok ? 0 : 1;
}
