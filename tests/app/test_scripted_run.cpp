#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ScriptedRun.h"

namespace {

TEST(ScriptedRun, OptionsAreTakenOutOfTheCommandLine) {
  const char* argv[] = {"--windowed",   "--frames",  "30",           "/edit",
                        "--fixed-step", "0.02",      "--screenshot", "5:a.png",
                        "--script",     "run.txt",   "--screenshot", "12:shots/b.png",
                        "--dump-state", "7:s7.json", "--dump-state", "end:last.json"};
  RunOptions o;
  char error[256] = {};
  ASSERT_TRUE(ParseRunOptions(16, argv, &o, error, sizeof error)) << error;
  ASSERT_EQ(o.stateDumps.size(), 2u);
  EXPECT_EQ(o.stateDumps[0].frame, 7);
  EXPECT_STREQ(o.stateDumps[0].path, "s7.json");
  EXPECT_EQ(o.stateDumps[1].frame, kDumpAtEnd);
  EXPECT_STREQ(o.stateDumps[1].path, "last.json");
  EXPECT_TRUE(o.windowed);
  EXPECT_EQ(o.frames, 30);
  EXPECT_DOUBLE_EQ(o.fixedStep, 0.02);
  EXPECT_STREQ(o.scriptPath, "run.txt");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 5);
  EXPECT_STREQ(o.screenshots[0].path, "a.png");
  EXPECT_EQ(o.screenshots[1].frame, 12);
  EXPECT_STREQ(o.screenshots[1].path, "shots/b.png");
  // What is left is compared as a whole with "/setup" and "/edit".
  EXPECT_STREQ(o.commandLine, "/edit");

  const char* plain[] = {"/SETUP", "x"};
  ASSERT_TRUE(ParseRunOptions(2, plain, &o, error, sizeof error));
  EXPECT_STREQ(o.commandLine, "/SETUP x");
  EXPECT_EQ(o.frames, -1);
  EXPECT_FALSE(o.windowed);
}

TEST(ScriptedRun, MalformedOptionsAreRefused) {
  const char* cases[][2] = {{"--frames", "many"},
                            {"--frames", "-3"},
                            {"--fixed-step", "0"},
                            {"--fixed-step", "x"},
                            {"--screenshot", "a.png"},
                            {"--screenshot", "0:a.png"},
                            {"--screenshot", "3:"},
                            {"--script", nullptr},
                            {"--dump-state", "s.json"},
                            {"--dump-state", "0:s.json"},
                            {"--dump-state", "last:s.json"},
                            {"--dump-state", "end:"}};
  for (auto& c : cases) {
    RunOptions o;
    char error[256] = {};
    int argc = c[1] ? 2 : 1;
    EXPECT_FALSE(ParseRunOptions(argc, c, &o, error, sizeof error)) << c[0] << " " << (c[1] ? c[1] : "");
    EXPECT_NE(error[0], '\0');
  }
}

TEST(ScriptedRun, ScriptLines) {
  struct Case {
    const char* line;
    // 1 means a message was read, 0 a blank or comment line, -1 an error; the fields below are
    // compared only for 1.
    int result;
    long frame;
    uint32_t message;
    uintptr_t wParam;
    // Mouse positions are packed with x in the low 16 bits and y above them: "10 20" gives 20 *
    // 65536 + 10 = 1310730, the number the all-numeric line for frame 12 passes directly.
    intptr_t lParam;
  } cases[] = {
      {"120 keydown 13", 1, 120, 0x100, 13, 0},
      {"300 mousemove 512 384", 1, 300, 0x200, 0, (384 << 16) | 512},
      {"  7\tlbuttondown 10 20  # click", 1, 7, 0x201, 0, (20 << 16) | 10},
      {"8 rbuttondown 0 0", 1, 8, 0x204, 0, 0},
      {"9 char 0x41", 1, 9, 0x102, 0x41, 0},
      {"10 close", 1, 10, 0x10, 0, 0},
      {"11 0x0100 112", 1, 11, 0x100, 112, 0},
      {"12 512 0 1310730", 1, 12, 0x200, 0, 1310730},
      {"", 0, 0, 0, 0, 0},
      {"   # only a comment\n", 0, 0, 0, 0, 0},
      {"keydown 13", -1, 0, 0, 0, 0},
      {"12", -1, 0, 0, 0, 0},
      {"12 keydown", -1, 0, 0, 0, 0},
      {"12 keydown 13 14", -1, 0, 0, 0, 0},
      {"12 mousemove 5", -1, 0, 0, 0, 0},
      {"12 mousemove 5 y", -1, 0, 0, 0, 0},
      {"12 mousemove -5 3", -1, 0, 0, 0, 0},
      {"12 jump 1", -1, 0, 0, 0, 0},
      {"-1 keydown 13", -1, 0, 0, 0, 0},
      {"12x keydown 13", -1, 0, 0, 0, 0},
      {"12 256 1 2 3", -1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptMessage m;
    char error[256] = {};
    int r = ParseScriptLine(c.line, &m, error, sizeof error);
    EXPECT_EQ(r, c.result) << "'" << c.line << "' " << error;
    if (r == 1) {
      EXPECT_EQ(m.frame, c.frame) << c.line;
      EXPECT_EQ(m.message, c.message) << c.line;
      EXPECT_EQ(m.wParam, c.wParam) << c.line;
      EXPECT_EQ(m.lParam, c.lParam) << c.line;
    }
    if (r < 0) {
      EXPECT_NE(error[0], '\0') << c.line;
    }
  }
}

TEST(ScriptedRun, ScriptFileIsOrderedByFrameAndErrorsNameTheLine) {
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "kelvaran_script_test";
  std::filesystem::create_directories(dir);
  std::string good = (dir / "good.txt").string(), bad = (dir / "bad.txt").string();
  FILE* f = fopen(good.c_str(), "w");
  fputs("# start\n20 keydown 27\n5 mousemove 1 2\n20 keydown 13\n\n5 lbuttondown 1 2\n", f);
  fclose(f);
  f = fopen(bad.c_str(), "w");
  // The blank line counts, so the faulty line is number 3; the valid line after it does not save
  // the load.
  fputs("1 keydown 13\n\n3 keydown thirteen\n4 keydown 13\n", f);
  fclose(f);

  std::vector<ScriptMessage> messages;
  char error[512] = {};
  ASSERT_TRUE(LoadScript(good.c_str(), &messages, error, sizeof error)) << error;
  ASSERT_EQ(messages.size(), 4u);
  // Sorting must be stable: frame 5 keeps move before button press and frame 20 keeps key 27
  // before 13, as in the file. Line numbers start at 1 and include comments.
  EXPECT_EQ(messages[0].message, 0x200u);
  EXPECT_EQ(messages[1].message, 0x201u);
  EXPECT_EQ(messages[2].wParam, 27u);
  EXPECT_EQ(messages[3].wParam, 13u);
  EXPECT_EQ(messages[3].line, 4);

  EXPECT_FALSE(LoadScript(bad.c_str(), &messages, error, sizeof error));
  EXPECT_NE(std::string(error).find(":3:"), std::string::npos) << error;
  EXPECT_FALSE(LoadScript((dir / "missing.txt").string().c_str(), &messages, error, sizeof error));
  std::filesystem::remove_all(dir);
}

}  // namespace
