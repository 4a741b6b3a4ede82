/*
 * Turns a canvas into PNG or JPEG bytes, and raw grey rows into BMP bytes, all in memory.
 * SaveImage picks the encoder from the file name and leaves the disk work to OutPath and
 * WriteFileIfChanged, so equal pixels leave an existing file untouched.
 */
#include "tools/gen/ImageFiles.h"

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "tools/gen/GenUtil.h"

namespace gen {

static void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// Chunk layout: data length, four type letters, data, checksum. The CRC covers the type and the
// data but not the length, which is why start is taken after the length is written.
static void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
  PutBE32(out, uint32_t(crc));
}

std::vector<uint8_t> EncodePng(const Canvas& c) {
  int w = c.Width(), h = c.Height();
  std::vector<uint8_t> rgba = c.ToRGBA8();
  // Filter type 1 (sub) on every row: cheap and compresses smooth art well.
  std::vector<uint8_t> raw;
  raw.reserve(size_t(h) * (w * 4 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(1);
    const uint8_t* row = rgba.data() + size_t(y) * w * 4;
    // Each byte is stored as its difference from the same channel one pixel (4 bytes) to the left,
    // modulo 256: 250 followed by 5 is stored as 11. The first pixel has no left neighbour and is
    // stored as it is.
    for (int i = 0; i < w * 4; ++i) raw.push_back(uint8_t(row[i] - (i >= 4 ? row[i - 4] : 0)));
  }
  uLongf zsize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(zsize);
  compress2(z.data(), &zsize, raw.data(), uLong(raw.size()), 6);
  // compress2 has replaced the upper bound in zsize with the real length.
  z.resize(zsize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE32(ihdr, uint32_t(w));
  PutBE32(ihdr, uint32_t(h));
  ihdr.push_back(8);  // bit depth
  ihdr.push_back(6);  // RGBA
  // The three zeros stand for deflate compression, the standard filter set and no interlacing.
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  PngChunk(out, "IHDR", ihdr);
  PngChunk(out, "IDAT", z);
  PngChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> EncodeJpeg(const Canvas& c, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = JDIMENSION(c.Width());
  cinfo.image_height = JDIMENSION(c.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before; quality and DCT method come
  // after, or this call would overwrite them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;  // the exact integer DCT: same bytes on every machine
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> rgb = c.ToRGB8();
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = rgb.data() + size_t(cinfo.next_scanline) * c.Width() * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // mem and memSize are final only after jpeg_finish_compress. libjpeg allocated the buffer but
  // leaves freeing it to the caller, so it is copied first and freed below.
  std::vector<uint8_t> out(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return out;
}

std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& rows) {
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives a stride of 8.
  int stride = (width + 3) & ~3;
  uint32_t dataSize = uint32_t(stride * height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  // Pixels start at 1078: a 14-byte file header, a 40-byte info header and 256 palette entries of
  // 4 bytes.
  Put32(out, 1078 + dataSize);
  Put32(out, 0);
  Put32(out, 1078);
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);  // no compression
  Put32(out, dataSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 256);
  Put32(out, 256);
  for (int i = 0; i < 256; ++i) {
    out.push_back(uint8_t(i));
    out.push_back(uint8_t(i));
    out.push_back(uint8_t(i));
    out.push_back(0);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(rows[size_t(y) * width + x]);
    for (int p = width; p < stride; ++p) out.push_back(0);
  }
  return out;
}

bool SaveImage(const std::string& dataDir, const std::string& rel, const Canvas& c, int jpegQuality) {
  std::string path = OutPath(dataDir, rel);
  // Only a lower-case .jpg ending after at least one other character selects JPEG; every other
  // name gets a PNG, for which jpegQuality has no effect.
  bool jpeg = rel.size() > 4 && (rel.compare(rel.size() - 4, 4, ".jpg") == 0);
  return WriteFileIfChanged(path, jpeg ? EncodeJpeg(c, jpegQuality) : EncodePng(c));
}

}  // namespace gen
