// Word-to-procedure tables: the data files name procedures by exact word and the
// records store the function. Each table lists every word once with a distinct
// function, so a stored function can be turned back into its word.
#pragma once

#include <cstring>

template <typename Fn>
struct ProcEntry {
  const char* word;
  Fn fn;
};

// The function of the entry whose word equals word exactly, or nullptr.
template <typename Fn, int N>
Fn FindProc(const ProcEntry<Fn> (&table)[N], const char* word) {
  for (const ProcEntry<Fn>& e : table)
    if (strcmp(e.word, word) == 0) return e.fn;
  return nullptr;
}

// The word of the entry whose function is fn, or nullptr (also for nullptr).
template <typename Fn, int N>
const char* ProcWord(const ProcEntry<Fn> (&table)[N], Fn fn) {
  if (!fn) return nullptr;
  for (const ProcEntry<Fn>& e : table)
    if (e.fn == fn) return e.word;
  return nullptr;
}
