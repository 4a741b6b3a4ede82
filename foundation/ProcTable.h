// Word tables: the data files name procedures (and a few stored numbers) by
// exact word and the records store the function (or the number). Each table
// lists every word once with a distinct function, so a stored function can be
// turned back into its word.
#pragma once

#include <cstdio>
#include <cstring>

template <typename Fn>
struct ProcEntry {
  const char* word;
  Fn fn;
  const char* meaning;  // what the procedure does, for the authors' documents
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

// A word of a word-valued key and the number it stores.
struct WordValue {
  const char* word;
  int value;
  const char* meaning;  // what the word does, for the authors' documents
};

// The entry of table whose word equals word exactly, or nullptr.
template <int N>
const WordValue* FindWordValue(const WordValue (&table)[N], const char* word) {
  for (const WordValue& e : table)
    if (strcmp(e.word, word) == 0) return &e;
  return nullptr;
}

// The words of a table (procedures or word values) joined with ", " into out, cut to size-1.
template <typename Entry, int N>
void JoinWords(const Entry (&table)[N], char* out, size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  size_t used = 0;
  for (int i = 0; i < N; ++i) {
    const int n = snprintf(out + used, size - used, "%s%s", i ? ", " : "", table[i].word);
    if (n < 0 || used + size_t(n) >= size) return;
    used += size_t(n);
  }
}
