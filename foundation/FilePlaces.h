// Where the game's files live. The data directory holds what the game ships
// and is only read; the user's directories hold what it writes: the settings,
// the saved game, scores and screenshots, and the session log. The program
// sets each place once at start to an absolute directory; a place that was
// never set is the current directory (tools and tests work there). A path
// that does not fit is refused, never cut. Main thread only.
#pragma once

#include <cstddef>

enum class FilePlace {
  Data,    // language.ini and the other shipped files (read only)
  Config,  // config.ini
  Saves,   // saved.ini, scores.ini, screenshots
  Log,     // applog.htm
};
constexpr int kFilePlaceCount = 4;

// Sets the directory of a place (an absolute path; "" returns to the current directory).
// False when the directory does not fit (the place is then left as it was).
bool SetFilePlace(FilePlace place, const char* directory);
// The directory set for a place, "" when none is set.
const char* FilePlaceDirectory(FilePlace place);
// How often the place was set; a holder of an open file of the place compares it to see a move.
unsigned FilePlaceGeneration(FilePlace place);
// The full path of a file of a place (the name may be data-relative with backslashes); false,
// with out "", when the current directory cannot be read or the path does not fit.
[[nodiscard]] bool FilePlacePath(FilePlace place, const char* name, char* out, size_t outSize);
