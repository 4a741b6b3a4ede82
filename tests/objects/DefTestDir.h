// A fresh temporary directory that a test works in: it becomes the current
// directory (so the session log lands there too), files are written into it,
// and it is removed with everything in it afterwards. The directory itself is a
// TempDir; this adds the reader prefix the def-file tests pass on.
#pragma once

#include <string>

#include "tests/support/TempDir.h"

class DefTestDir : public TempDir {
 public:
  // The directory as a reader prefix, with a trailing slash.
  std::string Prefix() const { return path() + "/"; }
  const std::string& Path() const { return path(); }
};
