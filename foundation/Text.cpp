/*
 * Copies at most dstSize - 1 characters and terminates the result; a null src gives an empty text.
 */
#include "foundation/Text.h"

#include <cstring>

size_t CopyText(char* dst, size_t dstSize, const char* src) {
  if (!dst || dstSize == 0) return 0;
  size_t n = src ? strnlen(src, dstSize - 1) : 0;
  if (n > 0) memcpy(dst, src, n);
  dst[n] = '\0';
  return n;
}
