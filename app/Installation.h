// Where an installed game finds its data and keeps the player's files.
// The data directory is read only to the game: --data DIR, else
// $KELVARAN_DATA, else the source tree's data/ when the program runs from its
// build tree (make run), else share/kelvaran beside the installed program,
// else the configured install prefix's. Everything the game writes goes to
// the XDG directories of the user: config.ini to $XDG_CONFIG_HOME/kelvaran,
// saves, scores and screenshots to $XDG_DATA_HOME/kelvaran, the session log
// to $XDG_STATE_HOME/kelvaran. The game then runs in its data directory and
// reads its data by relative names; nothing is written there.
#pragma once

#include <cstddef>

// The data files the game cannot start without, as data-relative names.
extern const char* const kRequiredDataFiles[];
extern const int kRequiredDataFileCount;
constexpr const char* kDefaultConfigFile = "config-default.ini";  // the shipped settings

// Finds the data directory (given: --data, may be ""); out is its absolute path. False with a
// message in error naming each place looked at and why it was not taken.
[[nodiscard]] bool FindDataDirectory(const char* given, char* out, size_t outSize, char* error,
                                     size_t errorSize);
// False with a message naming every required file the data directory lacks.
[[nodiscard]] bool CheckRequiredDataFiles(const char* dataDir, char* error, size_t errorSize);
// Makes the user's directories, sets the file places to them and to dataDir, makes config.ini
// from the shipped defaults on the first start and removes stale temporaries. Play goes on
// whatever fails: warning then says which directory cannot be written ("" when all is well).
void PrepareUserDirectories(const char* dataDir, char* warning, size_t warningSize);
