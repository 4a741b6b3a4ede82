// Checks shared by the def-file reader tests (effects.def, classes.def): the
// problems a reader kept, and its word / procedure tables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/CDefReader.h"

// True when the reader kept a problem with exactly this text.
inline bool HasKeptProblem(const CDefReader& reader, const char* text) {
  for (int i = 0; i < reader.KeptProblemCount(); ++i)
    if (strcmp(reader.KeptProblem(i).text, text) == 0) return true;
  return false;
}

// Expects every procedure of table (entries with .word and .fn) to appear once: a stored
// procedure is turned back into its word, so no two words may share one.
template <class Table>
void ExpectDistinctProcedures(const Table& table) {
  for (const auto& a : table) {
    for (const auto& b : table) {
      if (&a != &b) {
        EXPECT_NE(a.fn, b.fn) << a.word << " " << b.word;
      }
    }
  }
}
