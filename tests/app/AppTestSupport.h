// Shared helpers of the application tests: a fresh data directory per test,
// made current for its duration, small file helpers, and runs of the built game.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScopedDataDir {
 public:
  ScopedDataDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ =
        std::filesystem::path(testing::TempDir()) / ("kelvaran_app_" + std::string(info->test_suite_name()) +
                                                     "_" + info->name() + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScopedDataDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_, old_;
};

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The built game run as a player's machine would run it: a home of its own below dir, with
// the XDG directories under it, and the data of the source tree found beside the build
// (unless the arguments name other data). Standard output and error land in dir.
struct GameHome {
  std::filesystem::path dir;
  std::filesystem::path Config() const { return dir / "config" / "kelvaran"; }
  std::filesystem::path Saves() const { return dir / "share" / "kelvaran"; }
  std::filesystem::path State() const { return dir / "state" / "kelvaran"; }
  std::string ConfigText() const { return ReadTextFile(Config() / "config.ini"); }
  std::string LogText() const { return ReadTextFile(State() / "applog.htm"); }
  std::string Stderr() const { return ReadTextFile(dir / "stderr.txt"); }
  std::string Stdout() const { return ReadTextFile(dir / "stdout.txt"); }

  // Runs the game with the arguments (quoted as needed) after the extra environment (assignments,
  // or an "env -u NAME" prefix); returns its exit code.
  int Run(const std::string& args, const std::string& env = "") const {
    const std::string d = dir.string();
    const std::string command = "cd '" + d + "' && env HOME='" + d + "/home' XDG_CONFIG_HOME='" + d +
                                "/config' XDG_DATA_HOME='" + d + "/share' XDG_STATE_HOME='" + d + "/state' " +
                                env + " timeout 120 '" KELVARAN_BINARY_DIR "/kelvaran' " + args +
                                " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};
