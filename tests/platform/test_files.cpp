#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

// Backslashes are accepted as separators, but case has to match exactly. A directory is not a
// file, so FileExists refuses Levels.
TEST(Files, BackslashPathsAndCaseSensitiveNames) {
  TempDir dir;
  dir.Write("Levels/missions.txt", "[1]\n");
  EXPECT_TRUE(FileExists("Levels\\missions.txt"));
  EXPECT_TRUE(FileExists("Levels/missions.txt"));
  EXPECT_FALSE(FileExists("levels\\missions.txt"));
  EXPECT_FALSE(FileExists("Levels"));
  EXPECT_TRUE(DirectoryExists("Levels"));
  size_t size = 0;
  char* text = ReadWholeFile("Levels\\missions.txt", &size);
  ASSERT_NE(text, nullptr);
  // The size leaves out the terminating zero that the buffer has in addition. The caller owns the
  // buffer and frees it with delete[].
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(text, "[1]\n");
  delete[] text;
  EXPECT_EQ(ReadWholeFile("nothing.txt", &size), nullptr);
}

// Only the name is converted; a backslash in the directory is an ordinary character there and
// stays. No second slash is added after a directory that ends in one. The last case needs 27 + 1 +
// 10 characters and a terminator, 39 bytes for a buffer of 32, and is refused.
TEST(Files, OnlyDataRelativeNamesAreConvertedAndNothingIsCut) {
  const struct {
    const char* directory;
    const char* name;
    const char* joined;  // nullptr: refused
  } cases[] = {
      {"", "Levels\\missions.txt", "Levels/missions.txt"},
      {"/home/a\\b/data", "Levels\\map.bmp", "/home/a\\b/data/Levels/map.bmp"},
      {"/", "config.ini", "/config.ini"},
      {"/data/", "x", "/data/x"},
      {"/a/very/long/directory/name", "config.ini", nullptr},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that a refusal empties the buffer.
    char out[32] = "junk";
    const bool ok = JoinPath(c.directory, c.name, out, sizeof out);
    EXPECT_EQ(ok, c.joined != nullptr) << c.name;
    EXPECT_STREQ(out, c.joined ? c.joined : "") << c.name;
  }
  char out[16];
  EXPECT_TRUE(ToNativePath("a\\b", out, sizeof out));
  EXPECT_STREQ(out, "a/b");
  EXPECT_TRUE(ToNativePath("/x\\y", out, sizeof out));  // absolute: as it is
  EXPECT_STREQ(out, "/x\\y");
  // Sixteen characters need seventeen bytes with the terminator, one more than there is.
  EXPECT_FALSE(ToNativePath("0123456789abcdef", out, sizeof out));
  EXPECT_STREQ(out, "");
}

TEST(Files, OnlyRegularFilesAreOpened) {
  TempDir dir;
  ASSERT_EQ(mkfifo("pipe.ini", 0644), 0);
  dir.Write("plain.txt", "text");
  // Any value but 0, to show that a failed read resets it.
  size_t size = 7;
  // A FIFO would wait for a writer forever; a device is no file.
  EXPECT_EQ(ReadWholeFile("pipe.ini", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(OpenFile("pipe.ini", "ab"), nullptr);
  EXPECT_EQ(OpenFile("/dev/zero", "rb"), nullptr);
  EXPECT_EQ(OpenFile("/dev/null", "wb"), nullptr);
  EXPECT_EQ(OpenFile(".", "rb"), nullptr);
  FILE* f = OpenFile("plain.txt", "rb");
  ASSERT_NE(f, nullptr);
  char text[8] = {};
  EXPECT_EQ(fread(text, 1, sizeof text, f), 4u);  // reads block again as usual
  fclose(f);
  // Opening for writing empties an existing file, and appending creates a missing one, just as
  // with fopen.
  f = OpenFile("plain.txt", "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(dir.Read("plain.txt"), "");
  f = OpenFile("new.txt", "ab");
  ASSERT_NE(f, nullptr);
  fputs("more", f);
  fclose(f);
  EXPECT_EQ(dir.Read("new.txt"), "more");
}

TEST(Files, UserBaseDirectoriesFollowTheXdgRules) {
  const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "HOME"};
  // Copies, because setenv may invalidate the pointers that getenv returned. The flags in had tell
  // a variable that was unset from one that was empty.
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
  }
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // A relative path counts as not set, so the data directory falls back to the default below HOME,
  // like the state directory, whose variable is removed.
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  unsetenv("XDG_STATE_HOME");
  char out[64];
  ASSERT_TRUE(UserBaseDirectory(UserBase::Config, out, sizeof out));
  EXPECT_STREQ(out, "/cfg");
  ASSERT_TRUE(UserBaseDirectory(UserBase::Data, out, sizeof out));
  EXPECT_STREQ(out, "/home/player/.local/share");
  ASSERT_TRUE(UserBaseDirectory(UserBase::State, out, sizeof out));
  EXPECT_STREQ(out, "/home/player/.local/state");
  for (int i = 0; i < 4; ++i) {
    if (had[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

// Files are written out of order to show the sorting. A.PNG is missing from the result because the
// pattern is case sensitive.
TEST(Files, EnumerationIsSortedAndFiltered) {
  TempDir dir;
  for (const char* n : {"b.png", "a.png", "c.jpg", "A.PNG"}) dir.Write(std::string("Bitmaps/") + n, "x");
  dir.Write("Bitmaps/sub.png/inner", "x");  // a directory that matches is not a file
  std::vector<std::string> seen;
  int count = EnumerateFiles(
      "Bitmaps", "*.png",
      [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->emplace_back(name); },
      &seen);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a.png", "b.png"}));
  // A missing directory counts as empty, so the null callback is never called.
  EXPECT_EQ(EnumerateFiles("missing", "*", nullptr, nullptr), 0);
}

TEST(Files, CurrentDirectoryRoundTrip) {
  TempDir dir;
  dir.Write("Models/x.txt", "1");
  char before[kMaxPath * 4];
  ASSERT_TRUE(GetCurrentDir(before, sizeof before));
  ASSERT_TRUE(SetCurrentDir("Models"));
  EXPECT_TRUE(FileExists("x.txt"));
  // Back to the full path taken before, so that later relative names resolve as they did.
  ASSERT_TRUE(SetCurrentDir(before));
  char tiny[4] = "x";
  EXPECT_FALSE(GetCurrentDir(tiny, sizeof tiny));  // refused, not cut
  EXPECT_STREQ(tiny, "");
}

TEST(Files, SpawnReportsMissingPrograms) {
  // The argument list ends with a null pointer and does not include the program itself.
  const char* args[] = {nullptr};
  EXPECT_FALSE(SpawnDetached("/nonexistent/program-xyz", args));
  EXPECT_TRUE(SpawnDetached("true", args));
}

TEST(Clock, VirtualClockMovesOnlyWhenAdvanced) {
  ClockUseVirtual(1000);
  EXPECT_TRUE(ClockIsVirtual());
  EXPECT_EQ(ClockMilliseconds(), 1000u);
  int64_t f = 0, a = 0, b = 0;
  ASSERT_TRUE(ClockQueryFrequency(&f));
  ClockQueryCounter(&a);
  ClockAdvance(0.02);
  ClockQueryCounter(&b);
  EXPECT_EQ(ClockMilliseconds(), 1020u);
  EXPECT_NEAR(static_cast<double>(b - a) / static_cast<double>(f), 0.02, 1e-6);
  LocalTime t1 = ClockLocalTime();
  ClockAdvance(61);
  LocalTime t2 = ClockLocalTime();
  EXPECT_EQ(t2.minute, (t1.minute + 1) % 60);
  // Back to real time, as the setting would otherwise stay on for the tests that run afterwards.
  ClockUseReal();
  EXPECT_FALSE(ClockIsVirtual());
  uint32_t r1 = ClockMilliseconds();
  EXPECT_GE(ClockMilliseconds(), r1);
}

TEST(Clock, SecondsCountFromTheProcessStartInDoublePrecision) {
  ClockUseVirtual(2500);
  EXPECT_DOUBLE_EQ(ClockSeconds(), 2.5);
  ClockAdvance(1.0 / 144.0);
  EXPECT_DOUBLE_EQ(ClockSeconds(), 2.5 + 1.0 / 144.0);
  ClockUseReal();
  // However long the machine has been up, the real clock reads the seconds this test process has run.
  const double a = ClockSeconds();
  EXPECT_GE(a, 0.0);
  EXPECT_LT(a, 3600.0);
  EXPECT_GE(ClockSeconds(), a);
}
