// Options of scripted and test runs, and the input script they replay.
// The options are taken out of the command line before the game compares
// what is left with "/setup" and "/edit", so they never change what those do.
//
//   --windowed          run in a window of the creation size instead of full screen
//   --frames N          stop after N presented frames, as a close request would
//   --fixed-step S      virtual clock advancing S seconds per frame
//   --script FILE       window messages to inject at given frames
//   --screenshot N:FILE write presented frame N as PNG (repeatable)
//   --dump-state N:FILE write the game's state after frame N as JSON (repeatable);
//                       end:FILE after the run's last frame
//   --replay FILE       play a mission's recording and end with it
//   --record FILE       write the first mission's recording to FILE too
//
// Script lines: "<frame> <message> <arguments>", '#' starts a comment.
// Messages are injected before frame <frame> (1 = the first presented frame)
// is drawn. Names: keydown, keyup, char (key or character code); mousemove,
// lbuttondown, lbuttonup, rbuttondown, rbuttonup (client x y); close; or a
// numeric message code followed by wParam and lParam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kCommandLineSize = 1024;
constexpr int kRunPathSize = 1024;

struct ScreenshotRequest {
  long frame = 0;
  char path[kRunPathSize] = {};
};

constexpr long kDumpAtEnd = -1;  // a state dump of the run's last frame

struct StateDumpRequest {
  long frame = 0;  // kDumpAtEnd: the last frame of the run
  char path[kRunPathSize] = {};
};

struct ScriptMessage {
  long frame = 0;
  int line = 0;  // line of the script file, for messages
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

struct RunOptions {
  bool windowed = false;
  long frames = -1;      // -1: run until closed
  double fixedStep = 0;  // 0: real clock
  char scriptPath[kRunPathSize] = {};
  std::vector<ScreenshotRequest> screenshots;
  std::vector<StateDumpRequest> stateDumps;
  char replayPath[kRunPathSize] = {};
  char recordPath[kRunPathSize] = {};
  char commandLine[kCommandLineSize] = {};  // what is left, joined by blanks
};

// Splits argv (without the program name) into run options and the remaining
// command line. False with a message in error on a malformed option.
[[nodiscard]] bool ParseRunOptions(int argc, const char* const* argv, RunOptions* out, char* error,
                                   size_t errorSize);

// Parses one script line. Returns 1 for a message, 0 for a blank or comment
// line, -1 when the line does not parse (error says why).
[[nodiscard]] int ParseScriptLine(const char* line, ScriptMessage* out, char* error, size_t errorSize);

// Reads a whole script, ordered by frame (lines of one frame keep their order).
// False when the file cannot be read or a line does not parse; error names the line.
[[nodiscard]] bool LoadScript(const char* path, std::vector<ScriptMessage>* out, char* error,
                              size_t errorSize);
