// Helpers of the menu tests: the session log of the current directory and counting texts in it.
#pragma once

#include <string>

#include "tests/support/TempDir.h"

inline int CountOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

inline std::string FixturePath(const char* name) {
  return std::string(KELVARAN_FIXTURES) + "/menus/" + name;
}
