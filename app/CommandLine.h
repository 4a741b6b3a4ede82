// Kelvaran's command line: the player's options (--help, --version,
// --windowed, --fullscreen, --data DIR, --setup, --mission N), the run
// options of scripted and test runs (app/ScriptedRun.h), and the design's
// two words "/setup" and "/edit", each of which must be the whole rest of
// the line. Anything else is an error: the program prints it with the usage
// on standard error and ends with exit code 2.
#pragma once

#include <cstddef>

#include "app/ScriptedRun.h"

constexpr int kExitUsage = 2;  // a bad command line

struct CommandLine {
  bool help = false;
  bool version = false;
  bool fullscreen = false;          // --fullscreen: full screen whatever config.ini says
  bool setup = false;               // --setup or "/setup": the Video Setup dialog only
  bool edit = false;                // "/edit": the game in edit mode
  long mission = 0;                 // --mission N: start mission N straight away (0: the front end)
  char dataDir[kRunPathSize] = {};  // --data DIR, "" when not given
  RunOptions run;                   // --windowed and the scripted-run options
};

// Reads argv (without the program name). False with the reason in error on a bad command line.
[[nodiscard]] bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, char* error,
                                    size_t errorSize);
// Turns the relative file names of the run options (script, screenshots) into full paths from
// the current directory, before the game enters its data directory. False when one does not fit.
[[nodiscard]] bool MakeRunPathsAbsolute(RunOptions* run, char* error, size_t errorSize);
// The usage text of --help: every option, one line each.
const char* UsageText();
// "Kelvaran <version>".
const char* VersionText();
