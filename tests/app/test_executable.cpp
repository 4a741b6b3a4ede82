// Runs the built game executable with a home of its own: the command line, the
// first start, and the ways a start fails with their exit codes and messages.
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ExecutableRun : public testing::Test {
 protected:
  ScopedDataDir dir;
  GameHome home{dir.Path()};
};

TEST_F(ExecutableRun, HelpVersionAndABadCommandLine) {
  ASSERT_EQ(home.Run("--help"), 0);
  for (const char* option :
       {"--help", "--version", "--windowed", "--fullscreen", "--data DIR", "--setup", "--mission N", "/edit",
        "--frames N", "--fixed-step S", "--script FILE", "--screenshot N:FILE", "XDG_CONFIG_HOME"})
    EXPECT_NE(home.Stdout().find(option), std::string::npos) << option;
  ASSERT_EQ(home.Run("--version"), 0);
  EXPECT_EQ(home.Stdout().rfind("Kelvaran ", 0), 0u) << home.Stdout();

  // Unknown options and words, and malformed values: exit 2, the reason and the usage on stderr.
  for (const char* args : {"--bogus", "/SETUP", "' /setup'", "--mission 0", "--mission x", "--data",
                           "--frames many", "--windowed --fullscreen"}) {
    EXPECT_EQ(home.Run(args), 2) << args;
    EXPECT_EQ(home.Stderr().rfind("kelvaran: ", 0), 0u) << args << home.Stderr();
    EXPECT_NE(home.Stderr().find("Usage: kelvaran"), std::string::npos) << args;
  }
  EXPECT_NE(home.Stderr().find("exclude each other"), std::string::npos);
  // None of them started a session or wrote a file.
  EXPECT_FALSE(std::filesystem::exists(home.dir / "state"));
  EXPECT_FALSE(std::filesystem::exists(home.dir / "config"));
}

TEST_F(ExecutableRun, AMissingOrIncompleteDataDirectoryEndsTheStartWithOne) {
  EXPECT_EQ(home.Run("--data '" + (dir.Path() / "nowhere").string() + "' --frames 3"), 1);
  EXPECT_NE(home.Stderr().find("could not find its data directory"), std::string::npos) << home.Stderr();
  EXPECT_NE(home.Stderr().find("nowhere (--data): no such directory"), std::string::npos) << home.Stderr();
  EXPECT_EQ(home.Run("--frames 3", "KELVARAN_DATA=/no/such/kelvaran/data"), 1);
  EXPECT_NE(home.Stderr().find("/no/such/kelvaran/data (KELVARAN_DATA)"), std::string::npos);

  // A directory without the files the game needs: each one named.
  std::filesystem::create_directories(dir.Path() / "data" / "Levels");
  WriteTextFile(dir.Path() / "data" / "Levels" / "missions.txt", "LEVEL (1)\n");
  EXPECT_EQ(home.Run("--data data --frames 3"), 1);
  const std::string err = home.Stderr();
  EXPECT_NE(err.find("lacks files the game needs"), std::string::npos) << err;
  for (const char* file : {"Levels/classes.def", "Levels/effects.def", "Menu/menu-main.xml", "language.ini"})
    EXPECT_NE(err.find(file), std::string::npos) << file;
  EXPECT_EQ(err.find("Levels/missions.txt"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home.State() / "applog.htm"));  // no window, no session
}

TEST_F(ExecutableRun, NoDisplayEndsTheStartWithOneAndSaysWhatIsMissing) {
  // A driver that does not exist, and a machine with no display where SDL could only fall back to
  // a driver without a screen: neither may leave the game running unseen.
  for (const char* env :
       {"SDL_VIDEODRIVER=no-such-driver", "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY"}) {
    EXPECT_EQ(home.Run("--frames 5000", env), 1) << env;
    const std::string err = home.Stderr();
    EXPECT_NE(err.find("could not open a display"), std::string::npos) << env << err;
    EXPECT_NE(err.find("Kelvaran will now exit."), std::string::npos) << err;
    for (const char* word : {"Direct3D", "DirectX", "sample"}) EXPECT_EQ(err.find(word), std::string::npos);
    const std::string log = home.LogText();
    EXPECT_EQ(log.find("DirectInput initialized OK."), std::string::npos) << env;
    EXPECT_NE(log.find("could not open a display"), std::string::npos) << log;
  }
}

TEST_F(ExecutableRun, SetupIsOnlyTheDialogAndTheFirstStartNeedsNone) {
  // "/setup" and "--setup": only the dialog (which a headless run cannot show), exit 0, no window.
  for (const char* args : {"/setup --frames 3", "--setup"}) {
    ASSERT_EQ(home.Run(args), 0) << args;
    const std::string log = home.LogText();
    EXPECT_NE(log.find("Video Setup:"), std::string::npos) << args;
    EXPECT_EQ(log.find("DirectInput initialized OK."), std::string::npos) << args;
  }

  // The first start: no dialog, the settings made from the shipped defaults, the desktop's mode.
  std::filesystem::remove_all(home.Config());
  ASSERT_EQ(home.Run("--frames 3 --fixed-step 0.02"), 0) << home.Stderr();
  const std::string log = home.LogText();
  EXPECT_EQ(log.find("Video Setup:"), std::string::npos) << log;
  EXPECT_NE(log.find("DirectInput initialized OK."), std::string::npos) << log;
  EXPECT_EQ(Count(log, "*** Session finished ***"), 1u);
  const std::string config = home.ConfigText();
  EXPECT_NE(config.find("LastMission=1"), std::string::npos) << config;  // from config-default.ini
  EXPECT_NE(config.find("Name=ENGLISH"), std::string::npos) << config;
  EXPECT_EQ(config.find("Mode="), std::string::npos) << "the desktop mode is not written as a choice";
}

TEST_F(ExecutableRun, ABadScriptLineIsReportedWithItsNumberAndStopsTheRun) {
  WriteTextFile("input.txt", "# menu\n5 keydown 13\n9 keydown enter\n");
  EXPECT_EQ(home.Run("--windowed --frames 20 --fixed-step 0.02 --script input.txt"), 2);
  EXPECT_NE(home.Stderr().find("input.txt:3:"), std::string::npos) << home.Stderr();
  const std::string log = home.LogText();
  EXPECT_NE(log.find("input.txt:3:"), std::string::npos);
  EXPECT_EQ(log.find("DirectInput initialized OK."), std::string::npos);  // no window was made
}

TEST_F(ExecutableRun, AMissionBeyondTheDataIsABadCommandLine) {
  EXPECT_EQ(home.Run("--windowed --frames 5 --fixed-step 0.02 --mission 999"), 2);
  EXPECT_NE(home.Stderr().find("--mission 999: the data has missions 1 to"), std::string::npos)
      << home.Stderr();
}

}  // namespace
