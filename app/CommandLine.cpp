#include "app/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Files.h"

#ifndef KELVARAN_VERSION
// Used when the build defines no version. It must be a string literal, because VersionText joins
// it to another literal at compile time.
#define KELVARAN_VERSION "0.0.0"
#endif

namespace {

constexpr long kMaxMissionNumber = 9999;

}  // namespace

const char* UsageText() {
  return "Usage: kelvaran [OPTION]... [/setup | /edit]\n"
         "Kelvaran, a 3D arcade shoot-'em-up.\n"
         "\n"
         "  --help              show this help and exit\n"
         "  --version           show the name and version and exit\n"
         "  --windowed          play in a window (Alt+Enter or F11 switches while playing)\n"
         "  --fullscreen        play full screen\n"
         "  --data DIR          read the game's data from DIR\n"
         "  --setup, /setup     show the Video Setup dialog and exit\n"
         "  --mission N         start mission N straight away\n"
         "  /edit               play in edit mode\n"
         "\n"
         "Scripted runs (tests, screenshots):\n"
         "  --frames N          stop after N frames\n"
         "  --fixed-step S      advance a virtual clock S seconds per frame\n"
         "  --script FILE       inject the window messages of FILE at their frames\n"
         "  --screenshot N:FILE save frame N as a PNG file (repeatable)\n"
         "  --dump-state N:FILE write the game's state after frame N as JSON (repeatable;\n"
         "                      end:FILE for the run's last frame)\n"
         "  --replay FILE       play a mission's recording, then exit\n"
         "  --record FILE       also write the recording of the first mission played to FILE\n"
         "\n"
         "The data directory is the one of --data, else $KELVARAN_DATA, else the data\n"
         "beside a build tree's program, else the installed share/kelvaran. Settings go\n"
         "to $XDG_CONFIG_HOME/kelvaran, saves, scores and screenshots to\n"
         "$XDG_DATA_HOME/kelvaran, the session log to $XDG_STATE_HOME/kelvaran.\n";
}

bool MakeRunPathsAbsolute(RunOptions* run, char* error, size_t errorSize) {
  char here[kMaxFullPath];
  if (!GetCurrentDir(here, sizeof here)) {
    snprintf(error, errorSize, "the current directory cannot be read");
    return false;
  }
  auto absolute = [&](char* path, size_t size) {
    if (!path[0] || path[0] == '/') return true;
    char full[kMaxFullPath];
    // Names given by the caller are this system's own: joined as they are, never rewritten.
    const int n = snprintf(full, sizeof full, "%s/%s", here, path);
    if (n < 0 || static_cast<size_t>(n) >= size) {
      snprintf(error, errorSize, "the path '%s' is too long", path);
      return false;
    }
    memcpy(path, full, static_cast<size_t>(n) + 1);
    return true;
  };
  if (!absolute(run->scriptPath, sizeof run->scriptPath)) return false;
  for (ScreenshotRequest& shot : run->screenshots)
    if (!absolute(shot.path, sizeof shot.path)) return false;
  if (!absolute(run->replayPath, sizeof run->replayPath) ||
      !absolute(run->recordPath, sizeof run->recordPath))
    return false;
  for (StateDumpRequest& dump : run->stateDumps)
    if (!absolute(dump.path, sizeof dump.path)) return false;
  return true;
}

const char* VersionText() {
  return "Kelvaran " KELVARAN_VERSION;
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, char* error, size_t errorSize) {
  *out = CommandLine();
  std::vector<const char*> rest;
  bool windowedSeen = false;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    auto value = [&](const char** v) {
      if (i + 1 >= argc) {
        snprintf(error, errorSize, "option %s needs a value", a);
        return false;
      }
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
      out->help = true;
    } else if (strcmp(a, "--version") == 0) {
      out->version = true;
    } else if (strcmp(a, "--fullscreen") == 0) {
      out->fullscreen = true;
    } else if (strcmp(a, "--setup") == 0) {
      out->setup = true;
    } else if (strcmp(a, "--data") == 0) {
      if (!value(&v)) return false;
      if (!v[0] ||
          snprintf(out->dataDir, sizeof out->dataDir, "%s", v) >= static_cast<int>(sizeof out->dataDir)) {
        snprintf(error, errorSize, "--data needs a directory that fits %d characters", kRunPathSize - 1);
        return false;
      }
    } else if (strcmp(a, "--mission") == 0) {
      if (!value(&v)) return false;
      char* end = nullptr;
      errno = 0;
      const long n = strtol(v, &end, 10);
      if (!v[0] || *end || errno || n < 1 || n > kMaxMissionNumber) {
        snprintf(error, errorSize, "--mission needs a mission number from 1, not '%s'", v);
        return false;
      }
      out->mission = n;
    } else {
      if (strcmp(a, "--windowed") == 0) windowedSeen = true;
      rest.push_back(a);
    }
  }
  if (windowedSeen && out->fullscreen) {
    snprintf(error, errorSize, "--windowed and --fullscreen exclude each other");
    return false;
  }
  if (!ParseRunOptions(static_cast<int>(rest.size()), rest.data(), &out->run, error, errorSize)) return false;
  if (out->run.replayPath[0] && out->mission > 0) {
    snprintf(error, errorSize, "--replay and --mission exclude each other (a recording names its mission)");
    return false;
  }
  // What the run options leave is the design's command line: one of its two words, or nothing.
  const char* words = out->run.commandLine;
  if (strcmp(words, "/setup") == 0) {
    out->setup = true;
  } else if (strcmp(words, "/edit") == 0) {
    out->edit = true;
  } else if (words[0]) {
    snprintf(error, errorSize, "unknown option or argument '%s'", words);
    return false;
  }
  return true;
}
