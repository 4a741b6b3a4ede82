// Check for the word / procedure tables of the def-file readers: a stored
// procedure is turned back into its word, so no two words may share one.
#pragma once

#include <gtest/gtest.h>

// Expects every procedure of table (entries with .word and .fn) to appear once.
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
