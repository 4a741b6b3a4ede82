// TrueType rasteriser: finds an installed face by family name through the
// system font configuration and turns its glyphs into 8-bit coverage bitmaps
// (0 = empty, 255 = fully covered), with advances measured in whole pixels as
// a GDI text extent would give them. The system font builds its atlas with it
// and the content tools render the bitmap-font image with it.
//
// Caller rules: a face is an opaque handle owned by the caller, closed with
// TrueTypeCloseFace; set a pixel height before measuring or drawing. A family
// that is not installed (and has no metric-compatible stand-in) gives nullptr,
// never some unrelated fallback face.
#pragma once

#include <cstddef>
#include <cstdint>

struct TrueTypeFace;  // opaque

// Line metrics of a face at its current pixel height, in whole pixels.
struct TrueTypeMetrics {
  int ascent = 0;   // baseline distance from the top of the line
  int descent = 0;  // below the baseline (positive)
  int height = 0;   // ascent + descent: the height of one character cell
};

// One rendered glyph: coverage rows top-down, pitch = width. Free with TrueTypeFreeGlyph.
struct TrueTypeGlyph {
  int width = 0, height = 0;  // bitmap size in pixels (0 x 0 for a blank glyph)
  int left = 0;               // bitmap offset from the pen position, to the right
  int top = 0;                // bitmap offset from the top of the line, downwards
  int advance = 0;            // pen advance in whole pixels
  uint8_t* coverage = nullptr;
};

// Opens the installed face whose family is family (case-insensitive) or, when it
// is absent, one of its metric-compatible stand-ins ("Arial" -> "Liberation Sans",
// "Arimo"); bold and italic pick the style. nullptr when none is installed.
[[nodiscard]] TrueTypeFace* TrueTypeOpenFace(const char* family, bool bold, bool italic);
// Opens a face straight from a font file; nullptr when it cannot be read.
[[nodiscard]] TrueTypeFace* TrueTypeOpenFile(const char* path);
void TrueTypeCloseFace(TrueTypeFace* face);

// Family name of the opened face (e.g. "Liberation Sans").
const char* TrueTypeFamilyName(const TrueTypeFace* face);

// Sets the em height in pixels (GDI's negative font height); false on failure.
[[nodiscard]] bool TrueTypeSetPixelHeight(TrueTypeFace* face, int pixels);
TrueTypeMetrics TrueTypeGetMetrics(const TrueTypeFace* face);

// Advance of one character in whole pixels; 0 when the face lacks it.
int TrueTypeAdvance(TrueTypeFace* face, uint32_t codepoint);
// Sum of the advances of a UTF-8-free byte text (characters 0-255).
int TrueTypeTextWidth(TrueTypeFace* face, const char* text);

// Renders one character antialiased; false (glyph left empty) when it cannot.
[[nodiscard]] bool TrueTypeRenderGlyph(TrueTypeFace* face, uint32_t codepoint, TrueTypeGlyph* out);
void TrueTypeFreeGlyph(TrueTypeGlyph* glyph);

// Draws one character with its line top-left at (x, y) into an 8-bit coverage
// image (pitch in bytes), keeping the larger coverage where glyphs meet and
// clipping at the image edges. Returns the advance in pixels.
int TrueTypeDrawChar(TrueTypeFace* face, uint32_t codepoint, uint8_t* image, int width, int height,
                     size_t pitch, int x, int y);
