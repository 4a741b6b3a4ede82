/*
 * Finds the game's data directory and sets up the places for settings, saves and the log.
 * FindDataDirectory passes each candidate to Try, which collects the reasons for refusal for the
 * error text. The directory found is what CheckRequiredDataFiles and PrepareUserDirectories take
 * as dataDir. Failures to find data are returned as errors, while trouble with the user's
 * directories only produces a warning.
 */
#include "app/Installation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/FilePlaces.h"
#include "foundation/IniFile.h"
#include "foundation/Settings.h"
#include "platform/Files.h"

const char* const kRequiredDataFiles[] = {
    "Levels\\classes.def", "Levels\\effects.def",         "Levels\\missions.txt",
    "Menu\\menu-main.xml", "Bitmaps\\Common\\font01.png", "language.ini",
};
const int kRequiredDataFileCount = static_cast<int>(sizeof kRequiredDataFiles / sizeof kRequiredDataFiles[0]);

namespace {

constexpr const char* kMarkerFile = "Levels\\missions.txt";  // what makes a directory a data directory
constexpr unsigned kUserDirMode = 0700;                      // as the XDG rules ask

// False also when the joined path does not fit the buffer.
bool HasFile(const char* dir, const char* name) {
  char path[kMaxFullPath];
  return JoinPath(dir, name, path, sizeof path) && FileExists(path);
}

// One place looked at, and what was found there, for the message when none is taken.
void Note(std::string* looked, const char* where, const char* why) {
  *looked += "\n  ";
  *looked += where;
  *looked += ": ";
  *looked += why;
}

// Takes dir when it is a data directory; explicit (named by the player) dirs need only exist.
bool Try(const char* dir, const char* source, bool explicitDir, char* out, size_t outSize,
         std::string* looked) {
  const std::string where = std::string(dir) + " (" + source + ")";
  if (!DirectoryExists(dir)) {
    Note(looked, where.c_str(), "no such directory");
    return false;
  }
  // A directory named by the player is not refused for lacking the marker, so
  // CheckRequiredDataFiles can say exactly which files are missing from it.
  if (!explicitDir && !HasFile(dir, kMarkerFile)) {
    Note(looked, where.c_str(), "holds no Levels/missions.txt");
    return false;
  }
  if (!AbsolutePath(dir, out, outSize)) {
    Note(looked, where.c_str(), "its full path is too long");
    return false;
  }
  return true;
}

// Sets one place and adds a line to warning when it cannot be written; what names the contents
// that will be lost.
void UserDir(UserBase base, FilePlace place, const char* what, std::string* warning) {
  char root[kMaxFullPath], dir[kMaxFullPath];
  if (!UserBaseDirectory(base, root, sizeof root) || !JoinPath(root, "kelvaran", dir, sizeof dir)) {
    // Without a home there is nowhere to write: a place no file can be made in, never the data.
    SetFilePlace(place, "/dev/null");
    *warning += std::string(warning->empty() ? "" : "\n") + "No home directory is known: " + what +
                " will not be kept.";
    return;
  }
  // Set before the write test, so lookups go to the user's own directory even when only writing
  // there fails.
  SetFilePlace(place, dir);
  if (!MakeDirectories(dir, kUserDirMode) || !DirectoryWritable(dir))
    *warning += std::string(warning->empty() ? "" : "\n") + "Cannot write to " + dir + ": " + what +
                " will not be kept.";
}

}  // namespace

// The argument comes before the environment variable, and both before the built-in places. A named
// directory that fails ends the search, so a mistyped path is reported instead of other data being
// used silently. The error is written only on failure.
bool FindDataDirectory(const char* given, char* out, size_t outSize, char* error, size_t errorSize) {
  std::string looked;
  bool found = false;
  if (given && given[0]) {
    found = Try(given, "--data", true, out, outSize, &looked);
  } else if (const char* env = getenv("KELVARAN_DATA"); env && env[0]) {
    found = Try(env, "KELVARAN_DATA", true, out, outSize, &looked);
  } else {
    char exeDir[kMaxFullPath] = "";
    const bool haveExe = ExecutableDirectory(exeDir, sizeof exeDir);
#ifdef KELVARAN_BUILD_TREE
    char buildTree[kMaxFullPath];
    // The source data is used only when the program runs from its own build directory; a copy
    // moved elsewhere goes on to the installed places.
    if (haveExe && AbsolutePath(KELVARAN_BUILD_TREE, buildTree, sizeof buildTree) &&
        strcmp(buildTree, exeDir) == 0)
      found = Try(KELVARAN_SOURCE_DATA, "the source tree of this build", false, out, outSize, &looked);
#endif
    char installed[kMaxFullPath];
    // For a program in /usr/bin this gives /usr/bin/../share/kelvaran, that is
    // /usr/share/kelvaran.
    if (!found && haveExe && JoinPath(exeDir, "../share/kelvaran", installed, sizeof installed))
      found = Try(installed, "beside the program", false, out, outSize, &looked);
#ifdef KELVARAN_INSTALL_DATA
    if (!found) found = Try(KELVARAN_INSTALL_DATA, "the install prefix", false, out, outSize, &looked);
#endif
  }
  if (!found)
    snprintf(error, errorSize,
             "Kelvaran could not find its data directory. It looked in:%s\n"
             "Give it with --data DIR or KELVARAN_DATA.",
             looked.c_str());
  return found;
}

bool CheckRequiredDataFiles(const char* dataDir, char* error, size_t errorSize) {
  // All missing files are gathered first, so a single message names them together.
  std::string missing;
  for (int i = 0; i < kRequiredDataFileCount; ++i) {
    if (HasFile(dataDir, kRequiredDataFiles[i])) continue;
    char shown[kMaxPath];
    if (ToNativePath(kRequiredDataFiles[i], shown, sizeof shown)) missing += std::string("\n  ") + shown;
  }
  if (missing.empty()) return true;
  snprintf(error, errorSize, "The data directory %s lacks files the game needs:%s", dataDir, missing.c_str());
  return false;
}

void PrepareUserDirectories(const char* dataDir, char* warning, size_t warningSize) {
  std::string problems;
  SetFilePlace(FilePlace::Data, dataDir);
  UserDir(UserBase::Config, FilePlace::Config, "settings", &problems);
  UserDir(UserBase::Data, FilePlace::Saves, "the saved game, scores and screenshots", &problems);
  UserDir(UserBase::State, FilePlace::Log, "the session log", &problems);
  // This has to follow the UserDir calls, which set the directories that are cleaned here.
  IniRemoveStaleTemporaries(FilePlaceDirectory(FilePlace::Config));
  IniRemoveStaleTemporaries(FilePlaceDirectory(FilePlace::Saves));

  // The first start: the settings begin as the shipped defaults.
  char config[kMaxFullPath], defaults[kMaxFullPath];
  if (FilePlacePath(FilePlace::Config, "config.ini", config, sizeof config) && !FileExists(config) &&
      JoinPath(dataDir, kDefaultConfigFile, defaults, sizeof defaults)) {
    IniDocument doc;
    // The failed copy is mentioned only when no earlier problem was noted, as an unwritable
    // directory has already been reported.
    if (doc.Load(defaults) && !doc.Save(config) && problems.empty())
      problems = std::string("Cannot write ") + config + ": settings will not be kept.";
    // Looks for the file itself, which covers a failed load as well as a failed save, and then
    // hands the shipped defaults to HoldDefaultSettings.
    if (!FileExists(config)) HoldDefaultSettings(defaults);
  }
  // An empty warning means that nothing went wrong.
  snprintf(warning, warningSize, "%s", problems.c_str());
}
