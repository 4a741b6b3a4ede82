// Bounded text copy for the fixed text fields of the menu and score records:
// a value longer than its field is cut, never written past the end.
#pragma once

#include <cstddef>
#include <cstring>

// Copies text into out (outSize bytes, terminator included), cutting it when too long; null copies "".
inline void CopyBounded(char* out, size_t outSize, const char* text) {
  if (out == nullptr || outSize == 0) return;
  if (text == nullptr) text = "";
  size_t n = strlen(text);
  if (n > outSize - 1) n = outSize - 1;
  memmove(out, text, n);
  out[n] = '\0';
}
