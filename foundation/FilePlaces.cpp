/*
 * Keeps one directory and one change counter per place in static arrays, and builds full paths
 * from them. The current directory is looked up on each call while a place is empty, so it is
 * never stored.
 */
#include "foundation/FilePlaces.h"

#include <cstring>

#include "platform/Files.h"

namespace {

char s_places[kFilePlaceCount][kMaxFullPath] = {};
unsigned s_generations[kFilePlaceCount] = {};

int Index(FilePlace place) {
  return static_cast<int>(place);
}

}  // namespace

bool SetFilePlace(FilePlace place, const char* directory) {
  const char* dir = directory ? directory : "";
  const size_t n = strlen(dir);
  // Checked before anything changes, so a refusal leaves directory and counter alone.
  if (n >= sizeof s_places[0]) return false;
  memcpy(s_places[Index(place)], dir, n + 1);
  ++s_generations[Index(place)];
  return true;
}

const char* FilePlaceDirectory(FilePlace place) {
  return s_places[Index(place)];
}

unsigned FilePlaceGeneration(FilePlace place) {
  return s_generations[Index(place)];
}

bool FilePlacePath(FilePlace place, const char* name, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = '\0';
  const char* dir = s_places[Index(place)];
  // Declared outside the if because dir may point into it until JoinPath.
  char current[kMaxFullPath];
  if (!dir[0]) {
    if (!GetCurrentDir(current, sizeof current)) return false;
    dir = current;
  }
  return JoinPath(dir, name, out, outSize);
}
