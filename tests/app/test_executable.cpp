// Runs the built game executable in a fresh data directory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "AppTestSupport.h"

namespace {

const std::string kGame = KELVARAN_BINARY_DIR "/kelvaran";
const std::string kBanner = std::string(74, '*') + "<BR>";

// Runs the game in dir with the arguments (already quoted as needed); returns its exit code.
int RunGame(const std::filesystem::path& dir, const std::string& args, const std::string& env = "") {
  std::string command = "cd '" + dir.string() + "' && " + env + " timeout 120 '" + kGame + "' " + args +
                        " >stdout.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExecutableRun, SetupIsOnlyTheWholeExactCommandLine) {
  ScopedDataDir dir;
  WriteTextFile("config.ini", "[VIDEO]\nMode=1024 x 768 - 32 bit\n");
  // "/setup": only the dialog (which a headless run cannot show), then exit 0 without a window.
  ASSERT_EQ(RunGame(dir.Path(), "/setup --frames 3"), 0);
  std::string log = ReadTextFile("applog.htm");
  EXPECT_EQ(log.find(kBanner), 0u);
  EXPECT_NE(log.find("*** SESSION STARTED ***"), std::string::npos);
  EXPECT_EQ(log.find("DirectInput initialized OK."), std::string::npos) << log;
  EXPECT_NE(ReadTextFile("config.ini").find("Mode=1024 x 768 - 32 bit"), std::string::npos);

  // The same word in capitals or with a leading blank starts the game.
  for (const char* line : {"/SETUP", "' /setup'"}) {
    RunGame(dir.Path(), std::string(line) + " --windowed --frames 2 --fixed-step 0.02");
    log = ReadTextFile("applog.htm");
    EXPECT_NE(log.find("DirectInput initialized OK."), std::string::npos) << line;
  }
}

TEST(ExecutableRun, WithoutAConfiguredModeTheSetupComesFirstThenTheGame) {
  ScopedDataDir dir;
  ASSERT_EQ(RunGame(dir.Path(), "--windowed --frames 3 --fixed-step 0.02"), 0);
  std::string log = ReadTextFile("applog.htm");
  const size_t setup = log.find("Video Setup:"), game = log.find("DirectInput initialized OK.");
  ASSERT_NE(setup, std::string::npos) << log;
  ASSERT_NE(game, std::string::npos) << log;
  EXPECT_LT(setup, game);
  EXPECT_NE(log.find("*** Session finished ***"), std::string::npos);
  // Written on the way: the language and the brightness defaults.
  const std::string config = ReadTextFile("config.ini");
  EXPECT_NE(config.find("Name=ENGLISH"), std::string::npos) << config;
  EXPECT_NE(config.find("Brightness=0.5000000"), std::string::npos) << config;
}

TEST(ExecutableRun, ABadScriptLineIsReportedWithItsNumberAndStopsTheRun) {
  ScopedDataDir dir;
  WriteTextFile("config.ini", "[VIDEO]\nMode=1024 x 768 - 32 bit\n");
  WriteTextFile("input.txt", "# menu\n5 keydown 13\n9 keydown enter\n");
  EXPECT_NE(RunGame(dir.Path(), "--windowed --frames 20 --fixed-step 0.02 --script input.txt"), 0);
  std::string err = ReadTextFile("stderr.txt");
  EXPECT_NE(err.find("input.txt:3:"), std::string::npos) << err;
  std::string log = ReadTextFile("applog.htm");
  EXPECT_NE(log.find("input.txt:3:"), std::string::npos);
  EXPECT_EQ(log.find("DirectInput initialized OK."), std::string::npos);  // no window was made

  EXPECT_NE(RunGame(dir.Path(), "--frames many"), 0);
}

TEST(ExecutableRun, NoDisplayGivesTheDisplayErrorAndACleanExit) {
  ScopedDataDir dir;
  WriteTextFile("config.ini", "[VIDEO]\nMode=1024 x 768 - 32 bit\n");
  // A driver that does not exist, and a machine with no display where SDL could only fall back to
  // a driver without a screen: neither may leave the game running unseen.
  for (const char* env :
       {"SDL_VIDEODRIVER=no-such-driver", "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY"}) {
    EXPECT_EQ(RunGame(dir.Path(), "--frames 5000", env), 0) << env;
    std::string log = ReadTextFile("applog.htm");
    EXPECT_NE(log.find("Could not initialize Direct3D."), std::string::npos) << env << log;
    EXPECT_NE(log.find("This sample will now exit."), std::string::npos);
    EXPECT_EQ(log.find("DirectInput initialized OK."), std::string::npos) << env;
  }
}

}  // namespace
