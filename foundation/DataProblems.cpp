/*
 * Hands formatted problem texts to the one listener held in a global, and finds the known word
 * nearest to a misspelt one. Candidates are offered to NearestName one at a time; each is measured
 * by edit distance and only the closest so far is kept.
 */
#include "foundation/DataProblems.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

DataProblemListener* g_listener = nullptr;

char Lower(char c) {
  return static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

// Edit distance with adjacent swaps (optimal string alignment); letters differing
// in case alone cost nothing here, the caller tells that case apart.
size_t Distance(const char* a, const char* b) {
  const size_t n = strlen(a), m = strlen(b);
  // Three rows replace the full table; prev2, two rows up, is needed for swaps.
  std::vector<size_t> prev2(m + 1), prev(m + 1), row(m + 1);
  for (size_t j = 0; j <= m; ++j) prev[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    row[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      size_t best = prev[j - 1] + cost;
      if (prev[j] + 1 < best) best = prev[j] + 1;
      if (row[j - 1] + 1 < best) best = row[j - 1] + 1;
      // A swap of neighbours costs one: "hwo" against "how" gives 1, not the 2 of two changed
      // letters.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]) &&
          prev2[j - 2] + 1 < best)
        best = prev2[j - 2] + 1;
      row[j] = best;
    }
    // Rotates the rows, so the finished one is in prev, also for the final return.
    prev2.swap(prev);
    prev.swap(row);
  }
  return prev[m];
}

}  // namespace

DataProblemListener* SetDataProblemListener(DataProblemListener* listener) {
  DataProblemListener* before = g_listener;
  g_listener = listener;
  return before;
}

bool DataProblemsHeard() {
  return g_listener != nullptr;
}

void TellDataProblem(const char* file, int line, DataProblemLevel level, const char* format, ...) {
  if (!g_listener) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_listener->Hear(file ? file : "", line, level, text);
}

void NearestName::Offer(const char* candidate) {
  if (!candidate || !candidate[0] || strcmp(candidate, word_) == 0) return;
  const size_t length = strlen(word_);
  // About one slip in four letters, at least one and at most three.
  size_t allowed = length / 4;
  // A 3-letter word allows 1 slip, 8 letters allow 2, 20 letters are held to 3.
  if (allowed < 1) allowed = 1;
  if (allowed > 3) allowed = 3;
  const size_t d = Distance(word_, candidate);
  if (d > allowed) return;
  // On a tie the earlier offer stays. The pointer is kept, not the text, so candidates must
  // outlive this object.
  if (!best_ || d < bestDistance_) {
    best_ = candidate;
    bestDistance_ = d;
  }
}
