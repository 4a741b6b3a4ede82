// FreeType rasterising and fontconfig face lookup behind TrueType.h.
#include "platform/TrueType.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

// Every face owns a FreeType library instance of its own, so closing one face leaves the others
// alone. pixels stays 0 until TrueTypeSetPixelHeight succeeds, and the measuring and drawing
// functions take 0 as "no size yet".
struct TrueTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string family;
  int pixels = 0;
};

namespace {

// Faces drawn to the same advance widths as the well-known Windows families, as
// the system font configuration's own metric aliases list them.
struct MetricAlias {
  const char* family;
  // Tried in this order, after the requested family itself.
  const char* standIns[3];
};
constexpr MetricAlias kMetricAliases[] = {
    {"Arial", {"Liberation Sans", "Arimo", "Albany AMT"}},
    {"Helvetica", {"Liberation Sans", "Arimo", "Albany AMT"}},
    {"Times New Roman", {"Liberation Serif", "Tinos", "Thorndale AMT"}},
    {"Courier New", {"Liberation Mono", "Cousine", "Cumberland AMT"}},
};

// Family names compare as fontconfig compares them: ignoring case and blanks.
bool SameFamily(const char* a, const char* b) {
  // Blanks are skipped before the end test, so "Liberation Sans" equals "liberationsans" and
  // trailing blanks do not count. "Arial" and "Arial Black" differ, because one text ends while
  // the other still stands at 'B'.
  for (;;) {
    while (*a == ' ') ++a;
    while (*b == ' ') ++b;
    if (*a == '\0' || *b == '\0') return *a == *b;
    if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
    ++a;
    ++b;
  }
}

// The file and face index of the installed face of exactly this family (any
// of the face's family names may match), or false.
bool FindFamilyFile(const char* family, bool bold, bool italic, std::string* file, int* index) {
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configuration's substitutions and the defaults have to be in the pattern before
  // FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;

  // FcFontMatch returns the closest font it has, even one of another family, so the match counts
  // only if one of its names is the requested one.
  bool found = false;
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
    if (SameFamily(reinterpret_cast<const char*>(name), family)) {
      found = true;
      break;
    }
  }
  // The string belongs to match, so it is copied into *file before match is destroyed.
  FcChar8* path = nullptr;
  if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    *file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  } else {
    found = false;
  }
  FcPatternDestroy(match);
  return found;
}

// On failure whatever was already created is released again; on success the caller owns the face
// and closes it with TrueTypeCloseFace.
TrueTypeFace* OpenPath(const char* path, int index) {
  auto* face = new TrueTypeFace;
  if (FT_Init_FreeType(&face->library) != 0) {
    delete face;
    return nullptr;
  }
  if (FT_New_Face(face->library, path, index, &face->face) != 0) {
    FT_Done_FreeType(face->library);
    delete face;
    return nullptr;
  }
  face->family = face->face->family_name != nullptr ? face->face->family_name : "";
  return face;
}

// Rounds a non-negative quotient up. An ascent of 1854 units at 16 pixels and 2048 units per em is
// 29664 / 2048 = 14.48, which becomes 15.
int CeilDiv(long value, long divisor) {
  return static_cast<int>((value + divisor - 1) / divisor);
}

}  // namespace

TrueTypeFace* TrueTypeOpenFace(const char* family, bool bold, bool italic) {
  if (family == nullptr || family[0] == '\0') return nullptr;
  if (!FcInit()) return nullptr;

  const char* candidates[4] = {family, nullptr, nullptr, nullptr};
  for (const MetricAlias& alias : kMetricAliases) {
    if (SameFamily(alias.family, family)) {
      for (int i = 0; i < 3; ++i) candidates[i + 1] = alias.standIns[i];
      break;
    }
  }
  for (const char* candidate : candidates) {
    if (candidate == nullptr) continue;
    std::string file;
    int index = 0;
    // The first family found decides the result: if its file does not open, nullptr is returned
    // and the later candidates are not tried.
    if (FindFamilyFile(candidate, bold, italic, &file, &index)) return OpenPath(file.c_str(), index);
  }
  return nullptr;
}

TrueTypeFace* TrueTypeOpenFile(const char* path) {
  if (path == nullptr) return nullptr;
  return OpenPath(path, 0);
}

void TrueTypeCloseFace(TrueTypeFace* face) {
  if (face == nullptr) return;
  // The face goes before its library, because FT_Done_FreeType destroys the faces still attached
  // to it and face->face would then dangle.
  FT_Done_Face(face->face);
  FT_Done_FreeType(face->library);
  delete face;
}

const char* TrueTypeFamilyName(const TrueTypeFace* face) {
  return face != nullptr ? face->family.c_str() : "";
}

bool TrueTypeSetPixelHeight(TrueTypeFace* face, int pixels) {
  if (face == nullptr || pixels <= 0) return false;
  // A width of 0 means "same as the height". The new height is recorded only after FreeType
  // accepts it, so the metrics keep matching the active size.
  if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
  face->pixels = pixels;
  return true;
}

TrueTypeMetrics TrueTypeGetMetrics(const TrueTypeFace* face) {
  TrueTypeMetrics metrics;
  if (face == nullptr || face->pixels <= 0) return metrics;
  FT_Face ft = face->face;
  if (FT_IS_SCALABLE(ft) && ft->units_per_EM > 0) {
    // The Windows ascent and descent from the OS/2 table are what GDI's cell height uses.
    long ascent = ft->ascender, descent = -ft->descender;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. In that case, or when both Windows
    // values are zero, the ascender and descender read above stay in use.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    metrics.ascent = CeilDiv(ascent * face->pixels, ft->units_per_EM);
    metrics.descent = CeilDiv(descent * face->pixels, ft->units_per_EM);
  } else {
    // Sizes here are 26.6 fixed point, 64 units to a pixel, and adding 63 rounds up: 912 units
    // (14.25 pixels) give 975 >> 6 = 15.
    metrics.ascent = static_cast<int>((ft->size->metrics.ascender + 63) >> 6);
    metrics.descent = static_cast<int>((-ft->size->metrics.descender + 63) >> 6);
  }
  metrics.height = metrics.ascent + metrics.descent;
  return metrics;
}

int TrueTypeAdvance(TrueTypeFace* face, uint32_t codepoint) {
  if (face == nullptr || face->pixels <= 0) return 0;
  FT_UInt glyph = FT_Get_Char_Index(face->face, codepoint);
  // Glyph 0 is the font's missing-character box; it is treated as absent, so it takes no width.
  if (glyph == 0) return 0;
  if (FT_Load_Glyph(face->face, glyph, FT_LOAD_DEFAULT) != 0) return 0;
  // Adding 32, half a pixel, rounds to the nearest one: 480 units (7.5 pixels) give 512 >> 6 = 8.
  return static_cast<int>((face->face->glyph->advance.x + 32) >> 6);
}

int TrueTypeTextWidth(TrueTypeFace* face, const char* text) {
  if (text == nullptr) return 0;
  int width = 0;
  // The cast keeps bytes above 127 from turning into negative code points. Advances are added
  // without kerning.
  for (const char* p = text; *p != '\0'; ++p) width += TrueTypeAdvance(face, static_cast<unsigned char>(*p));
  return width;
}

// *out is overwritten without freeing its old coverage, so a glyph that is used again must go
// through TrueTypeFreeGlyph first.
bool TrueTypeRenderGlyph(TrueTypeFace* face, uint32_t codepoint, TrueTypeGlyph* out) {
  if (out == nullptr) return false;
  *out = TrueTypeGlyph{};
  if (face == nullptr || face->pixels <= 0) return false;
  FT_UInt glyph = FT_Get_Char_Index(face->face, codepoint);
  if (glyph == 0) return false;
  if (FT_Load_Glyph(face->face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
  FT_GlyphSlot slot = face->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  out->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out->left = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline, while top counts down from the top of the line:
  // an ascent of 15 and a bitmap_top of 12 give 3.
  out->top = TrueTypeGetMetrics(face).ascent - slot->bitmap_top;
  // A blank such as the space succeeds with its advance set and coverage left null.
  if (bitmap.width == 0 || bitmap.rows == 0) return true;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out->width = static_cast<int>(bitmap.width);
  out->height = static_cast<int>(bitmap.rows);
  out->coverage = new uint8_t[static_cast<size_t>(out->width) * out->height];
  for (int row = 0; row < out->height; ++row) {
    // FreeType's rows lie pitch bytes apart, which can be more than the width, so each row is
    // copied on its own into the tightly packed result.
    const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    memcpy(out->coverage + static_cast<size_t>(row) * out->width, src, static_cast<size_t>(out->width));
  }
  return true;
}

void TrueTypeFreeGlyph(TrueTypeGlyph* glyph) {
  if (glyph == nullptr) return;
  delete[] glyph->coverage;
  *glyph = TrueTypeGlyph{};
}

int TrueTypeDrawChar(TrueTypeFace* face, uint32_t codepoint, uint8_t* image, int width, int height,
                     size_t pitch, int x, int y) {
  TrueTypeGlyph glyph;
  // There is no coverage to free on this path, and the advance is 0 if rendering stopped before it
  // was measured.
  if (!TrueTypeRenderGlyph(face, codepoint, &glyph)) return glyph.advance;
  // Without an image the call only measures.
  if (image != nullptr) {
    for (int row = 0; row < glyph.height; ++row) {
      int dy = y + glyph.top + row;
      if (dy < 0 || dy >= height) continue;
      for (int col = 0; col < glyph.width; ++col) {
        int dx = x + glyph.left + col;
        if (dx < 0 || dx >= width) continue;
        uint8_t& texel = image[static_cast<size_t>(dy) * pitch + static_cast<size_t>(dx)];
        // Taking the maximum keeps a neighbour's edge: 80 drawn over 200 leaves 200, where a plain
        // write would dim it.
        texel = std::max(texel, glyph.coverage[static_cast<size_t>(row) * glyph.width + col]);
      }
    }
  }
  int advance = glyph.advance;
  TrueTypeFreeGlyph(&glyph);
  return advance;
}
