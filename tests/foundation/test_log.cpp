/*
 * Checks the HTML log by comparing what LogMessage and LogMessagef put into applog.htm in the
 * current directory. The fixture switches to the virtual clock, so Stamp gives the same time text
 * that the logger wrote and whole entries can be compared. An entry with LOG_NEWFILE comes first
 * where a test counts on a fresh log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "foundation/Log.h"
#include "platform/Clock.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kStars(74, '*');

// The time text of the virtual clock: fixed, so whole entries can be compared.
std::string Stamp() {
  LocalTime t = ClockLocalTime();
  char buf[16];
  snprintf(buf, sizeof buf, "%02d:%02d:%02d : ", t.hour, t.minute, t.second);
  return buf;
}

class LogTest : public ::testing::Test {
 protected:
  // With the real clock the second could change between writing an entry and calling Stamp, and
  // the comparison would fail now and then.
  void SetUp() override { ClockUseVirtual(); }
  void TearDown() override { ClockUseReal(); }
  TempDir dir;
};

}  // namespace

TEST_F(LogTest, EntryFormatByteForByte) {
  LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
  LogMessage("Loading effects...", LOG_NOBREAK);
  LogMessage("OK", 0);
  LogMessage("Texture 'a.png' FAILED", 0);
  LogMessage("Warning: only the lower-case word failed here", 0);
  LogMessage("WARNING: sound", 0);
  LogMessage("class '<script>alert(1)</script>' & co", 0);
  const std::string t = Stamp();
  const std::string red = "<B><FONT COLOR=#FF0000>";
  // LOG_NOBREAK drops only the break tag, so OK still carries its own time. Capital FAILED and
  // WARNING turn an entry red, while Warning and failed do not.
  EXPECT_EQ(dir.Read("applog.htm"), kStars + "<BR>" + t + "*** SESSION STARTED ***<BR>" + kStars + "<BR>" +
                                        t + "Loading effects..." + t + "OK<BR>" + red + t +
                                        "Texture 'a.png' FAILED</FONT></B><BR>" + t +
                                        "Warning: only the lower-case word failed here<BR>" + red + t +
                                        "WARNING: sound</FONT></B><BR>" + t +
                                        "class '&lt;script&gt;alert(1)&lt;/script&gt;' &amp; co<BR>");
  EXPECT_EQ(dir.Read("applog.htm").find('\n'), std::string::npos);
}

TEST_F(LogTest, NewFileFlagStartsAFreshLog) {
  LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
  LogMessage("first run", 0);
  LogMessage("*** Session finished ***", LOG_BANNER);
  LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
  LogMessage("second run", 0);
  const std::string log = dir.Read("applog.htm");
  EXPECT_EQ(log.find("first run"), std::string::npos);
  EXPECT_NE(log.find("second run"), std::string::npos);
  // With position 0, rfind can match only at the start, so this asks whether the log begins with
  // the star line.
  EXPECT_EQ(log.rfind(kStars + "<BR>", 0), 0u);
}

TEST_F(LogTest, FormattedMessagesAreCutNotOverrun) {
  LogMessage("start", LOG_NEWFILE);
  std::string huge(5000, 'q');
  LogMessagef(0, "value %d %s", 42, huge.c_str());
  const std::string log = dir.Read("applog.htm");
  EXPECT_NE(log.find("value 42 qqq"), std::string::npos);
  EXPECT_LT(log.size(), 1200u);
}

// A plain TEST needs its own suite name, as GoogleTest refuses to mix it with TEST_F in one suite.
// Returning without a crash is the pass.
TEST(LogUnwritable, LostSilently) {
  TempDir dir;
  ASSERT_EQ(mkdir("applog.htm", 0755), 0);  // a directory where the file should be
  LogMessage("nothing happens", 0);
  SUCCEED();
}

TEST_F(LogTest, OneSessionLogWhileTheCurrentDirectoryMoves) {
  // Written so that the Models directory exists for chdir.
  dir.Write("Models/x.txt", "");
  LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
  ASSERT_EQ(chdir("Models"), 0);  // as the model loader does while it reads a model
  LogMessage("Loading image: 'skin.png' ... OK", 0);
  ASSERT_EQ(chdir(".."), 0);
  LogMessage("X-model loading: x.x ... OK", 0);
  const std::string log = dir.Read("applog.htm");
  EXPECT_NE(log.find("skin.png"), std::string::npos) << log;
  EXPECT_NE(log.find("x.x ... OK"), std::string::npos);
  EXPECT_EQ(dir.Read("Models/applog.htm"), "");
}
