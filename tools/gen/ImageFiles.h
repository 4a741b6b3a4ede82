// Image file writers of the generators: PNG (RGBA, zlib), JPEG (libjpeg) and the
// 8-bit palettised BMP of the height maps. All of them give the same bytes for
// the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen/Canvas.h"

namespace gen {

std::vector<uint8_t> EncodePng(const Canvas& c);
std::vector<uint8_t> EncodeJpeg(const Canvas& c, int quality);
// Bottom-up 8-bit bitmap with a grey 256-entry palette; rows[i] is row i as stored
// (row 0 is the picture's bottom line), width bytes each.
std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& rows);

// Writes a canvas to dataDir/rel choosing the format by the file's extension.
bool SaveImage(const std::string& dataDir, const std::string& rel, const Canvas& c, int jpegQuality = 90);

}  // namespace gen
