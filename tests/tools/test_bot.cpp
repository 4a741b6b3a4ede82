// The scripted pilot plays the first mission of the shipped data headless, at a
// step of 1/20 s, with nothing but the player's actions, and finishes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "tests/support/ShellRun.h"

namespace {

const std::string kBot = KELVARAN_BINARY_DIR "/tools/kelvaran-bot";

TEST(Bot, ThePilotFinishesTheFirstMission) {
  // Twenty frames a second keep the run short, in the sanitizer build too; the game steps by the frame's
  // time.
  const ShellRun run = RunShell("'" + kBot + "' --step 0.05 --data '" KELVARAN_SOURCE_DIR "/data' 1 2>&1");
  ASSERT_EQ(run.code, 0) << run.out;
  std::istringstream lines(run.out);
  std::string line;
  bool seen = false;
  while (std::getline(lines, line)) {
    int mission = 0, lives = -1, score = -1, kills = -1;
    char result[16] = "";
    if (std::sscanf(line.c_str(), "%d %15s %d %d %d%%", &mission, result, &lives, &score, &kills) != 5)
      continue;
    seen = true;
    EXPECT_EQ(mission, 1);
    EXPECT_STREQ(result, "finished") << run.out;
    EXPECT_GE(lives, 1);
    EXPECT_GT(score, 0) << "it finished without destroying anything";
    EXPECT_GE(kills, 50) << run.out;
  }
  EXPECT_TRUE(seen) << run.out;
  EXPECT_NE(run.out.find("finished 1 of 1"), std::string::npos) << run.out;
}

TEST(Bot, ABadCommandLineIsRefused) {
  for (const char* args : {"--band 4", "0", "5-2", "--step 1", "--frobnicate"}) {
    const ShellRun run = RunShell("'" + kBot + "' " + args + " 2>&1");
    EXPECT_EQ(run.code, 2) << args << "\n" << run.out;
  }
}

}  // namespace
