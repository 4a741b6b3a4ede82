// Reads a DirectX .X file into a tree of data objects: the 16-byte header,
// text or binary bodies with 32- or 64-bit floats, and MSZIP-compressed
// bodies (tzip, bzip). Template declarations are skipped; everything else is
// kept as data objects for the model loader to interpret. A file that is
// truncated, malformed or larger than the limits below is refused with a
// reason; the reader never reads past its input, whatever counts it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/XFileObject.h"

constexpr size_t kMaxXFileSize = 32u << 20;  // bytes of body, after decompression
constexpr int kMaxXNesting = 128;            // data objects inside each other
constexpr size_t kMaxXObjects = 1u << 18;    // data objects in one file
constexpr size_t kXErrorSize = 160;

class XFileReader {
 public:
  // Parses data; on success root's children are the top-level objects.
  // On failure returns false and Error() says why (with the line for text files).
  [[nodiscard]] bool Read(const uint8_t* data, size_t size, XFileObject* root);
  // Reads the whole file at path (game path, backslashes allowed) and parses it.
  [[nodiscard]] bool ReadFile(const char* path, XFileObject* root);
  [[nodiscard]] const char* Error() const { return error_; }

 private:
  void SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));

  char error_[kXErrorSize] = "";
};

// Inflates the MSZIP blocks of a tzip/bzip body (data starts after the 16-byte header).
// Returns false with a reason in error when the stream is damaged or too large.
[[nodiscard]] bool InflateMsZip(const uint8_t* data, size_t size, std::vector<uint8_t>* out, char* error,
                                size_t errorSize);
