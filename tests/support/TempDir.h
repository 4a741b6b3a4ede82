// A fresh temporary directory made current for the life of the object, so a
// test's files (config.ini, applog.htm, ...) never meet another test's.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/kelvaran-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    if (chdir(path_.c_str()) != 0) path_.clear();
  }
  ~TempDir() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
    std::error_code ec;
    if (path_.rfind("/tmp/kelvaran-test-", 0) == 0) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  // Writes text to a file below the directory, making folders as needed.
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Reads a file below the directory; "" when missing.
  std::string Read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::string path_;
  std::string previous_;
};
