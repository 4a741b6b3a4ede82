// No file is opened while a mission plays: the settings, the language texts and
// the sounds are read before play starts and held in memory. The built game runs
// under strace; the two screenshots of the run mark the frames between them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"

namespace {

// Whether strace can trace a program here (a container without ptrace cannot).
bool CanTrace() {
  return std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

TEST(FileOpens, NoneDuringTwoHundredFramesOfPlay) {
  if (!CanTrace()) GTEST_SKIP() << "strace cannot trace programs on this machine";
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // Enter leaves the instructions; from frame 300 to frame 500 the hero steers, fires
  // its gun, its rockets and a bomb, and the text of the HUD is drawn every frame.
  WriteTextFile("input.txt",
                "100 keydown 13\n101 keyup 13\n"
                "310 keydown 17\n320 keydown 37\n360 keyup 37\n370 keydown 39\n420 keyup 39\n"
                "430 keydown 16\n431 keyup 16\n440 keydown 32\n441 keyup 32\n480 keyup 17\n");
  ASSERT_EQ(home.Run("--windowed --mission 1 --frames 520 --fixed-step 0.02 --script input.txt "
                     "--screenshot 300:first.png --screenshot 500:last.png",
                     "MESA_SHADER_CACHE_DISABLE=true strace -f -qq -e trace=open,openat,openat2,creat "
                     "-o trace.txt"),
            0)
      << home.Stderr();
  std::istringstream trace(ReadTextFile(dir.Path() / "trace.txt"));
  std::vector<std::string> between;
  int marks = 0;
  for (std::string line; std::getline(trace, line);) {
    if (line.find("first.png\"") != std::string::npos || line.find("last.png\"") != std::string::npos) {
      ++marks;
      continue;
    }
    if (marks == 1) between.push_back(line);
  }
  ASSERT_EQ(marks, 2) << "the screenshots were not written";
  std::string opened;
  for (const std::string& line : between) opened += line + "\n";
  EXPECT_TRUE(between.empty()) << "files opened during play:\n" << opened;
}

}  // namespace
