#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/FilePlaces.h"
#include "foundation/IniFile.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "tests/support/TempDir.h"

TEST(Settings, ReadsWhatWasWrittenWithCaseInsensitiveNames) {
  TempDir dir;
  ASSERT_TRUE(WriteSetting("VIDEO", "Mode", "1024 x 768 - 32 bit"));
  ASSERT_TRUE(WriteSetting("Options", "SfxVolume", "0.750000"));
  char out[kSettingTextSize];
  EXPECT_TRUE(ReadSetting("video", "MODE", out));
  EXPECT_STREQ(out, "1024 x 768 - 32 bit");
  EXPECT_FLOAT_EQ(GetSettingFloat("OPTIONS", "sfxvolume"), 0.75f);
  // Rewriting a key replaces it in place instead of adding a second one.
  ASSERT_TRUE(WriteSetting("video", "mode", "800 x 600 - 16 bit"));
  EXPECT_STREQ(GetSettingText("VIDEO", "Mode"), "800 x 600 - 16 bit");
  EXPECT_EQ(dir.Read("config.ini").find("1024"), std::string::npos);
}

TEST(Settings, AbsentAndEmptyValues) {
  TempDir dir;
  dir.Write("config.ini", "[A]\nEmpty=\nText=abc\n");
  // Filled beforehand so that the check for an empty text shows the reader clears the buffer even
  // when it reports nothing found.
  char out[kSettingTextSize] = "junk";
  EXPECT_FALSE(ReadSetting("A", "Empty", out));  // an empty value counts as absent
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(ReadSetting("A", "Missing", out));
  EXPECT_FALSE(ReadSetting("B", "Text", out));
  EXPECT_STREQ(GetSettingText("A", "Missing"), "");
  // An absent value reads as -1 and one that does not start with a number as 0, so a result of 0
  // does not prove that a 0 was stored.
  EXPECT_FLOAT_EQ(GetSettingFloat("A", "Missing"), -1.0f);
  EXPECT_FLOAT_EQ(GetSettingFloat("A", "Text"), 0.0f);
  float f = 9.0f;
  int i = 9;
  // The pointer forms report absence by their result and leave the variable alone, so a caller can
  // load its default into it first.
  EXPECT_FALSE(ReadSettingFloat("A", "Missing", &f));
  EXPECT_FALSE(ReadSettingInt("A", "Missing", &i));
  EXPECT_EQ(f, 9.0f);
  EXPECT_EQ(i, 9);
}

TEST(Settings, MissingFileReadsAsAbsentAndIsCreatedByWrite) {
  TempDir dir;
  char out[kSettingTextSize];
  EXPECT_FALSE(ReadSetting("X", "Y", out));
  EXPECT_TRUE(WriteSetting("X", "Y", "1"));
  EXPECT_EQ(dir.Read("config.ini"), "[X]\nY=1\n");
}

TEST(Settings, IntegerReadTruncatesTowardZero) {
  TempDir dir;
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"2.9", 2}, {"-1.5", -1}, {"7", 7}, {"3abc", 3}, {"1e30", 2147483647}};
  // A number followed by letters is read up to the letters, and 1e30 stops at the largest int,
  // because converting a floating value beyond the range of int is undefined in C++.
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteSetting("N", "v", c.text));
    int value = 0;
    EXPECT_TRUE(ReadSettingInt("N", "v", &value));
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(Settings, SliderValuesAreHeldToTheirRange) {
  TempDir dir;
  const struct {
    const char* text;
    bool read;
    float expected;
  } cases[] = {{"0.25", true, 0.25f}, {"1.5", true, 1.0f}, {"-3", true, 0.0f},
               {"1e30", true, 1.0f},  {"inf", true, 1.0f}, {"nan", false, 0.6f}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteSetting("OPTIONS", "MusicVolume", c.text));
    float value = 0.6f;
    EXPECT_EQ(ReadSettingFraction("OPTIONS", "MusicVolume", &value), c.read) << c.text;
    EXPECT_FLOAT_EQ(value, c.expected) << c.text;
  }
  float value = 0.6f;
  EXPECT_FALSE(ReadSettingFraction("OPTIONS", "Missing", &value));
  EXPECT_FLOAT_EQ(value, 0.6f);
}

TEST(Settings, LongValuesAreCutTo254Characters) {
  TempDir dir;
  std::string longValue(300, 'x');
  longValue[253] = 'y';
  dir.Write("config.ini", "[S]\nK=" + longValue + "\n");
  char out[kSettingTextSize + 16];
  memset(out, '#', sizeof out);
  ASSERT_TRUE(ReadSetting("S", "K", out));
  EXPECT_EQ(strlen(out), 254u);
  EXPECT_EQ(out[253], 'y');
  EXPECT_EQ(out[255], '#');  // nothing written past the 255-character buffer
}

TEST(Settings, ResultBufferIsShared) {
  TempDir dir;
  g_LanguageName[0] = '\0';
  strcpy(g_LanguageName, "ENGLISH");
  dir.Write("language.ini", "[ENGLISH]\nStart=Start game\nQuit=Leave\n[GERMAN]\nStart=Spiel\n");
  const char* first = GetLanguageText("Start");
  EXPECT_STREQ(first, "Start game");
  const char* second = GetLanguageText("Quit");
  // This compares addresses, not text: the second lookup has overwritten what first points to, so
  // a caller must copy a text it wants to keep.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "Leave");
  EXPECT_STREQ(GetLanguageText("Nothing"), "");  // no fallback to the key
  // The setting readers share the same buffer.
  dir.Write("config.ini", "[A]\nB=value\n");
  EXPECT_EQ(GetSettingText("A", "B"), first);
  // The name is read at each lookup, so a change of language works without a reload.
  strcpy(g_LanguageName, "GERMAN");
  EXPECT_STREQ(GetLanguageText("Start"), "Spiel");
}

TEST(Settings, MissingLanguageNameWarnsOnEveryLookup) {
  TempDir dir;
  g_LanguageName[0] = '\0';
  dir.Write("language.ini", "[ENGLISH]\nStart=Start game\n");
  EXPECT_STREQ(GetLanguageText("Start"), "");
  EXPECT_STREQ(GetLanguageText("Start"), "");
  std::string log = dir.Read("applog.htm");
  const std::string warning = "Warning: language not defined in 'config.ini'";
  size_t first = log.find(warning);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(warning, first + 1), std::string::npos);
}

TEST(Settings, PathFollowsTheCurrentDirectory) {
  TempDir dir;
  dir.Write("config.ini", "[A]\nB=top\n");
  dir.Write("sub/config.ini", "[A]\nB=below\n");
  EXPECT_STREQ(GetSettingText("A", "B"), "top");
  // No place is set, so config.ini is looked for in the directory that is current at the time of
  // the call, not at the first use.
  ASSERT_EQ(chdir("sub"), 0);
  EXPECT_STREQ(GetSettingText("A", "B"), "below");
  ASSERT_EQ(chdir(".."), 0);
}

TEST(Records, FortyFourBytesAreNinetyHexDigitsWithChecksum) {
  TempDir dir;
  unsigned char data[44];
  for (int i = 0; i < 44; ++i) data[i] = static_cast<unsigned char>(i * 7 + 200);
  ASSERT_TRUE(WriteRecord("SAVED GAMES", "Data", data, sizeof data, "saved.ini"));
  char text[512];
  ASSERT_EQ(IniReadString((dir.path() + "/saved.ini").c_str(), "SAVED GAMES", "Data", text, sizeof text),
            90u);
  // The 44 bytes take 88 digits and the low byte of their sum two more. Here the record starts
  // with C8CF (200 and 207) and ends in 3E, since the sum is 62 modulo 256.
  unsigned sum = 0;
  for (unsigned char b : data) sum += b;
  char expectedStart[8], expectedSum[3];
  snprintf(expectedStart, sizeof expectedStart, "%02X%02X", data[0], data[1]);
  snprintf(expectedSum, sizeof expectedSum, "%02X", sum & 0xFF);
  EXPECT_EQ(std::string(text, 4), expectedStart);
  EXPECT_EQ(std::string(text + 88, 2), expectedSum);
  for (int i = 0; i < 88; ++i)
    EXPECT_TRUE(text[i] >= '0' && text[i] <= 'F' && (text[i] <= '9' || text[i] >= 'A'));

  unsigned char back[44] = {};
  ASSERT_TRUE(ReadRecord("SAVED GAMES", "Data", back, sizeof back, "saved.ini"));
  EXPECT_EQ(memcmp(back, data, sizeof data), 0);
}

TEST(Records, DamagedRecordsReadAsAbsentAndLeaveTheCallersData) {
  TempDir dir;
  unsigned char data[44];
  for (int i = 0; i < 44; ++i) data[i] = static_cast<unsigned char>(i);
  ASSERT_TRUE(WriteRecord("S", "Data", data, sizeof data, "saved.ini"));
  char good[128];
  IniReadString((dir.path() + "/saved.ini").c_str(), "S", "Data", good, sizeof good);
  const std::string original = good;

  std::string variants[] = {
      original.substr(0, 88),                     // too short
      original + "00",                            // too long
      std::string(original).replace(10, 1, "G"),  // not a hex digit
  };
  std::string flipped = original;
  for (size_t pos = 0; pos < flipped.size(); ++pos) {
    // Every single changed digit is caught by the length or the checksum.
    flipped = original;
    // One changed digit shifts a data byte by 1 to 15 or by 16 to 240, never by a multiple of 256,
    // so the sum no longer matches; a changed checksum digit differs from the sum directly.
    flipped[pos] = flipped[pos] == '0' ? '1' : '0';
    ASSERT_TRUE(IniWriteString((dir.path() + "/saved.ini").c_str(), "S", "Data", flipped.c_str()));
    unsigned char back[44];
    memset(back, 0xAB, sizeof back);
    EXPECT_FALSE(ReadRecord("S", "Data", back, sizeof back, "saved.ini")) << pos;
    EXPECT_EQ(back[0], 0xAB);
  }
  for (const std::string& v : variants) {
    ASSERT_TRUE(IniWriteString((dir.path() + "/saved.ini").c_str(), "S", "Data", v.c_str()));
    unsigned char back[44];
    EXPECT_FALSE(ReadRecord("S", "Data", back, sizeof back, "saved.ini")) << v;
  }
  unsigned char back[44];
  EXPECT_FALSE(ReadRecord("S", "Data", back, sizeof back, "missing.ini"));
}

TEST(Records, LargeHighScoreBlockRoundTrips) {
  TempDir dir;
  static unsigned char data[3600], back[3600];
  // The i >> 3 part breaks the repeat every 256 bytes that i * 31 alone would have, so data moved
  // by 256 bytes would show. The text is 7,202 digits long, far over the 254 characters of a
  // setting.
  for (int i = 0; i < 3600; ++i) data[i] = static_cast<unsigned char>((i * 31) ^ (i >> 3));
  ASSERT_TRUE(WriteRecord("HIGH SCORES", "Data", data, sizeof data, "scores.ini"));
  ASSERT_TRUE(ReadRecord("HIGH SCORES", "Data", back, sizeof back, "scores.ini"));
  EXPECT_EQ(memcmp(back, data, sizeof data), 0);
}

TEST(Text, CopiesAreCutToTheBuffer) {
  char small[5];
  memset(small, '#', sizeof small);
  // The size comes from the array itself, and the result counts the characters copied without the
  // terminator: 4 fit into 5. A null source counts as empty.
  EXPECT_EQ(CopyText(small, "abcdefgh"), 4u);
  EXPECT_STREQ(small, "abcd");
  EXPECT_EQ(CopyText(small, nullptr), 0u);
  EXPECT_STREQ(small, "");
  char exact[4];
  EXPECT_EQ(CopyText(exact, "abc"), 3u);
  EXPECT_STREQ(exact, "abc");
}

// The places of the files: config.ini in the configuration directory, the records in the saves
// directory, language.ini in the data directory; each held file is read once.
class PlacedSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("data/language.ini", "[ENGLISH]\nStart=Start game\n");
    dir.Write("data/config.ini", "[A]\nB=from the data directory\n");
    std::filesystem::create_directories(dir.path() + "/config");
    std::filesystem::create_directories(dir.path() + "/saves");
    ASSERT_TRUE(SetFilePlace(FilePlace::Data, (dir.path() + "/data").c_str()));
    ASSERT_TRUE(SetFilePlace(FilePlace::Config, (dir.path() + "/config").c_str()));
    ASSERT_TRUE(SetFilePlace(FilePlace::Saves, (dir.path() + "/saves").c_str()));
    strcpy(g_LanguageName, "ENGLISH");
  }
  void TearDown() override {
    // The places outlive the fixture, so they are reset; otherwise later tests would go on using
    // this test's directories.
    for (FilePlace p : {FilePlace::Data, FilePlace::Config, FilePlace::Saves}) SetFilePlace(p, "");
  }
  TempDir dir;
};

TEST_F(PlacedSettings, EachFileLivesInItsPlace) {
  char out[kSettingTextSize];
  EXPECT_FALSE(ReadSetting("A", "B", out));  // config.ini of the data directory is not the user's
  ASSERT_TRUE(WriteSetting("A", "B", "mine"));
  EXPECT_EQ(dir.Read("config/config.ini"), "[A]\nB=mine\n");
  EXPECT_EQ(dir.Read("data/config.ini"), "[A]\nB=from the data directory\n");
  const unsigned char record[4] = {1, 2, 3, 4};
  ASSERT_TRUE(WriteRecord("SAVED GAMES", "Data", record, sizeof record, "saved.ini"));
  // The checksum is 0A because 1 + 2 + 3 + 4 = 10.
  EXPECT_EQ(dir.Read("saves/saved.ini"), "[SAVED GAMES]\nData=010203040A\n");
  EXPECT_STREQ(GetLanguageText("Start"), "Start game");
}

TEST_F(PlacedSettings, HeldFilesAreReadOnceAndWrittenThrough) {
  dir.Write("config/config.ini", "[A]\nB=1\n");
  EXPECT_STREQ(GetSettingText("A", "B"), "1");
  EXPECT_STREQ(GetLanguageText("Start"), "Start game");
  // Changed on disk behind the store's back: the held texts stay until a reload.
  dir.Write("config/config.ini", "[A]\nB=2\n");
  dir.Write("data/language.ini", "[ENGLISH]\nStart=Go\n");
  EXPECT_STREQ(GetSettingText("A", "B"), "1");
  EXPECT_STREQ(GetLanguageText("Start"), "Start game");
  // A write changes memory and the file at once.
  ASSERT_TRUE(WriteSetting("A", "C", "3"));
  // The file is written from the held text, so the B=2 put there from outside is lost.
  EXPECT_EQ(dir.Read("config/config.ini"), "[A]\nB=1\nC=3\n");
  ReloadSettingFiles();
  EXPECT_STREQ(GetLanguageText("Start"), "Go");
}

TEST_F(PlacedSettings, AnUnwritableDirectoryKeepsTheValueInMemory) {
  // Setting a place does not require the directory to exist; only the write fails.
  ASSERT_TRUE(SetFilePlace(FilePlace::Config, (dir.path() + "/no/such/dir").c_str()));
  dir.Write("data/config-default.ini", "[CAMERA]\ncam_range=600\n");
  HoldDefaultSettings((dir.path() + "/data/config-default.ini").c_str());
  EXPECT_STREQ(GetSettingText("CAMERA", "cam_range"), "600");  // the shipped defaults, held
  // False says that the file was not written, though the new value is already in memory; a caller
  // must not take it as a rejected value.
  EXPECT_FALSE(WriteSetting("VIDEO", "Brightness", "0.7"));
  EXPECT_STREQ(GetSettingText("VIDEO", "Brightness"), "0.7");
  EXPECT_FALSE(WriteSetting("VIDEO", "Brightness", "0.8"));
  // The first failure is logged, once.
  const std::string log = dir.Read("applog.htm");
  const size_t first = log.find("Settings: writing");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Settings: writing", first + 1), std::string::npos);
}

TEST_F(PlacedSettings, ABackslashOrALongDirectoryIsUsedAsItIsAndTooLongIsRefused) {
  // A directory with a backslash in its name and a full path of about 1,100 characters.
  std::string deep = dir.path() + "/back\\slash";
  while (deep.size() < 1100) deep += "/" + std::string(60, 'd');
  // Each added part is 60 characters because common file systems allow no more than 255 bytes in
  // one name; the loop ends between 1,100 and 1,160 characters.
  std::filesystem::create_directories(deep);
  ASSERT_TRUE(SetFilePlace(FilePlace::Config, deep.c_str()));
  ASSERT_TRUE(SetFilePlace(FilePlace::Saves, deep.c_str()));
  ASSERT_TRUE(WriteSetting("A", "B", "kept"));
  const unsigned char record[2] = {7, 9};
  ASSERT_TRUE(WriteRecord("HIGH SCORES", "Data", record, sizeof record, "scores.ini"));
  EXPECT_TRUE(std::filesystem::exists(deep + "/config.ini"));
  EXPECT_TRUE(std::filesystem::exists(deep + "/scores.ini"));
  // Without the reload the next read could come from memory and would not prove that the file was
  // found at the long path.
  ReloadSettingFiles();
  EXPECT_STREQ(GetSettingText("A", "B"), "kept");
  unsigned char back[2] = {};
  EXPECT_TRUE(ReadRecord("HIGH SCORES", "Data", back, sizeof back, "scores.ini"));
  EXPECT_EQ(back[1], 9);

  // A directory whose files' paths cannot fit: refused, and no cut name is written anywhere.
  const std::string tooLong = dir.path() + "/" + std::string(4090 - dir.path().size(), 'x');
  // The directory path is 4,091 characters long. It is accepted, but with /config.ini added it
  // comes to 4,102, over the 4,096 bytes Linux allows for a path.
  ASSERT_TRUE(SetFilePlace(FilePlace::Config, tooLong.c_str()));
  ASSERT_TRUE(SetFilePlace(FilePlace::Saves, tooLong.c_str()));
  EXPECT_FALSE(WriteSetting("A", "B", "lost"));
  EXPECT_FALSE(WriteRecord("HIGH SCORES", "Data", record, sizeof record, "scores.ini"));
  EXPECT_FALSE(ReadRecord("HIGH SCORES", "Data", back, sizeof back, "scores.ini"));
  // The over-long directory would sit directly in dir, so a file made under a cut path would show
  // up at this one level as a run of x.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("xxx"), std::string::npos) << entry.path();
  EXPECT_NE(dir.Read("applog.htm").find("too long"), std::string::npos);
}
