/*
 * Checks the INI reader, writer, section lister and cleaner of stale temporaries against real
 * files. Each case has its own TempDir, puts text down through IniWriteString or raw through
 * dir.Write, and compares the whole file or the text and length read back, which pins both the
 * layout on disk and the parsed value.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/IniFile.h"
#include "tests/support/IniFaults.h"
#include "tests/support/TempDir.h"

TEST(IniFile, RewriteKeepsCommentsBlankLinesAndOtherSections) {
  TempDir dir;
  const std::string original =
      "; settings written by hand\n"
      "[VIDEO]\n"
      "Mode=640 x 480 - 16 bit\n"
      "\n"
      "; sound\n"
      "[OPTIONS]\n"
      "SfxVolume=0.5\n";
  dir.Write("c.ini", original);
  const std::string path = dir.path() + "/c.ini";
  // The lower-case name has to find [OPTIONS]. A new key goes straight after its section's last
  // key, so Brightness lands before the blank line and the comment of the next section; a new
  // section goes to the end behind a blank line.
  ASSERT_TRUE(IniWriteString(path.c_str(), "options", "MusicVolume", "0.8"));
  ASSERT_TRUE(IniWriteString(path.c_str(), "VIDEO", "Brightness", "0.5000000"));
  ASSERT_TRUE(IniWriteString(path.c_str(), "NEW", "Key", "v"));
  EXPECT_EQ(dir.Read("c.ini"),
            "; settings written by hand\n"
            "[VIDEO]\n"
            "Mode=640 x 480 - 16 bit\n"
            "Brightness=0.5000000\n"
            "\n"
            "; sound\n"
            "[OPTIONS]\n"
            "SfxVolume=0.5\n"
            "MusicVolume=0.8\n"
            "\n"
            "[NEW]\n"
            "Key=v\n");
}

TEST(IniFile, MalformedLinesAreSkipped) {
  TempDir dir;
  dir.Write(
      "c.ini",
      "garbage line\n[broken\n=novalue\n[S]\r\nno equals here\n  Key = spaced value  \r\n;Key=comment\n");
  char out[64];
  const std::string path = dir.path() + "/c.ini";
  // The spaces around key and value and the \r are trimmed, which leaves 12 characters; the count
  // leaves out the terminator.
  EXPECT_EQ(IniReadString(path.c_str(), "S", "Key", out, sizeof out), 12u);
  EXPECT_STREQ(out, "spaced value");
  EXPECT_EQ(IniReadString(path.c_str(), "S", ";Key", out, sizeof out), 0u);
  EXPECT_EQ(IniReadString(path.c_str(), "broken", "x", out, sizeof out), 0u);
}

TEST(IniFile, ValueWithLineBreakCannotForgeKeys) {
  TempDir dir;
  const std::string path = dir.path() + "/c.ini";
  // Written as it stands, this value would add a [CHEATS] section to the file; it is cut at the
  // first line break, so only Ann is kept.
  ASSERT_TRUE(IniWriteString(path.c_str(), "S", "Name", "Ann\n[CHEATS]\nGod=1"));
  char out[64];
  EXPECT_EQ(IniReadString(path.c_str(), "CHEATS", "God", out, sizeof out), 0u);
  IniReadString(path.c_str(), "S", "Name", out, sizeof out);
  EXPECT_STREQ(out, "Ann");
}

TEST(IniFile, FailedWriteLeavesThePreviousFileIntact) {
  TempDir dir;
  const std::string path = dir.path() + "/config.ini";
  ASSERT_TRUE(IniWriteString(path.c_str(), "GAMEPLAY", "LastMission", "5"));
  const std::string before = dir.Read("config.ini");
  g_IniFailBeforeRename = true;  // the process "dies" between writing the new file and the rename
  EXPECT_FALSE(IniWriteString(path.c_str(), "GAMEPLAY", "LastMission", "6"));
  // The switch is global, so it is cleared before the next write. The check above is an EXPECT,
  // which goes on after a failure, so this line is reached.
  g_IniFailBeforeRename = false;
  EXPECT_EQ(dir.Read("config.ini"), before);
  char out[16];
  IniReadString(path.c_str(), "GAMEPLAY", "LastMission", out, sizeof out);
  EXPECT_STREQ(out, "5");
}

TEST(IniFile, SectionNamesInOrder) {
  TempDir dir;
  dir.Write("s.ini", "[one]\na=1\n[Two]\n[three]\n");
  char names[64];
  // Names are packed one after another, each with its terminator, so they begin at 0, 4 and 8.
  EXPECT_EQ(IniSectionNames((dir.path() + "/s.ini").c_str(), names, sizeof names), 3);
  EXPECT_STREQ(names, "one");
  EXPECT_STREQ(names + 4, "Two");
  EXPECT_STREQ(names + 8, "three");
  char tiny[9];  // room for "one", "Two" and the closing terminator
  EXPECT_EQ(IniSectionNames((dir.path() + "/s.ini").c_str(), tiny, sizeof tiny), 2);  // cut, never overrun
}

TEST(IniFile, AnEmptyKeyIsMatchedAndReplacedNotAddedAgain) {
  TempDir dir;
  const std::string path = dir.path() + "/c.ini";
  for (const char* value : {"1", "2", "3"}) ASSERT_TRUE(IniWriteString(path.c_str(), "CONTROLS", "", value));
  EXPECT_EQ(dir.Read("c.ini"), "[CONTROLS]\n=3\n");
  char out[8];
  EXPECT_EQ(IniReadString(path.c_str(), "CONTROLS", "", out, sizeof out), 1u);
  EXPECT_STREQ(out, "3");
}

TEST(IniFile, StaleTemporariesGoAtStartThoseOfRunningProcessesStay) {
  TempDir dir;
  dir.Write("config.ini.tmp999999999", "left by a killed writer");
  dir.Write("saved.ini.tmp" + std::to_string(getpid()), "ours, from a run with the same id");
  dir.Write("scores.ini.tmp1", "init is running: a live writer");
  dir.Write("notes.txt.tmp5", "not ours");
  // The two counted are the ones checked as gone below; notes.txt.tmp5 stays because its name has
  // no .ini before .tmp.
  EXPECT_EQ(IniRemoveStaleTemporaries(dir.path().c_str()), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/config.ini.tmp999999999"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/saved.ini.tmp" + std::to_string(getpid())));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/scores.ini.tmp1"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/notes.txt.tmp5"));
}

TEST(IniFile, AFifoInAFilesPlaceIsNeitherReadNorWaitedFor) {
  TempDir dir;
  const std::string path = dir.path() + "/config.ini";
  // Opening a FIFO for reading normally blocks until a writer comes, so a regression here shows as
  // a hanging test.
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  char out[8] = "x";
  EXPECT_EQ(IniReadString(path.c_str(), "A", "B", out, sizeof out), 0u);  // returns at once
  EXPECT_STREQ(out, "");
  IniDocument doc;
  EXPECT_FALSE(doc.Load(path.c_str()));
  EXPECT_FALSE(doc.Load("/dev/zero"));
}

TEST(IniFile, SectionNamesLeaveOutNamesThatCannotBeAskedFor) {
  // An empty name would end the list early, and one holding a NUL would split in two.
  TempDir dir;
  // The NUL is appended as a char because a literal with one inside would end there when turned
  // into a std::string.
  dir.Write("s.ini", std::string("[one]\n[]\n[a") + '\0' + "b]\n[ ]\n[two]\n");
  char names[64];
  EXPECT_EQ(IniSectionNames((dir.path() + "/s.ini").c_str(), names, sizeof names), 2);
  EXPECT_STREQ(names, "one");
  EXPECT_STREQ(names + 4, "two");
  EXPECT_EQ(names[8], '\0');
}
