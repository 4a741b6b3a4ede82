// Bounded text copies into the fixed buffers the data records use: a text
// longer than its buffer is cut, never written past the end.
#pragma once

#include <cstddef>

// Copies src into dst (dstSize bytes with the terminator), cutting; returns the copied length.
size_t CopyText(char* dst, size_t dstSize, const char* src);

template <size_t N>
size_t CopyText(char (&dst)[N], const char* src) {
  return CopyText(dst, N, src);
}
