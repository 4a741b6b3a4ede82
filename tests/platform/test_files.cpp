#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

TEST(Files, BackslashPathsAndCaseSensitiveNames) {
  TempDir dir;
  dir.Write("Levels/missions.txt", "[1]\n");
  EXPECT_TRUE(FileExists("Levels\\missions.txt"));
  EXPECT_TRUE(FileExists("Levels/missions.txt"));
  EXPECT_FALSE(FileExists("levels\\missions.txt"));
  EXPECT_FALSE(FileExists("Levels"));
  EXPECT_TRUE(DirectoryExists("Levels"));
  char out[8];
  ToNativePath("a\\b\\cdefghij", out, sizeof out);
  EXPECT_STREQ(out, "a/b/cde");
  size_t size = 0;
  char* text = ReadWholeFile("Levels\\missions.txt", &size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(text, "[1]\n");
  delete[] text;
  EXPECT_EQ(ReadWholeFile("nothing.txt", &size), nullptr);
}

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
  EXPECT_EQ(EnumerateFiles("missing", "*", nullptr, nullptr), 0);
}

TEST(Files, CurrentDirectoryRoundTrip) {
  TempDir dir;
  dir.Write("Models/x.txt", "1");
  char before[kMaxPath * 4];
  ASSERT_TRUE(GetCurrentDir(before, sizeof before));
  ASSERT_TRUE(SetCurrentDir("Models"));
  EXPECT_TRUE(FileExists("x.txt"));
  ASSERT_TRUE(SetCurrentDir(before));
  char tiny[4];
  ASSERT_TRUE(GetCurrentDir(tiny, sizeof tiny));
  EXPECT_EQ(std::string(tiny).size(), 3u);
}

TEST(Files, SpawnReportsMissingPrograms) {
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
  ClockUseReal();
  EXPECT_FALSE(ClockIsVirtual());
  uint32_t r1 = ClockMilliseconds();
  EXPECT_GE(ClockMilliseconds(), r1);
}
