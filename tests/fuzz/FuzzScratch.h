// The working directory of a fuzz target: a fresh temporary directory made
// current on first use and removed at exit, so readers that open files by
// data-relative names find the input there and nothing lands in the source
// tree or where the fuzzer was started. The session log goes to /dev/null:
// millions of runs would otherwise fill the disk with it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/IniFile.h"
#include "foundation/Settings.h"

namespace fuzz {

class Scratch {
 public:
  // The process's scratch directory, created and entered on the first call.
  static Scratch& Get() {
    static Scratch scratch;
    return scratch;
  }

  const std::string& Path() const { return path_; }

  // Writes bytes to name (below the scratch directory, folders made as needed).
  void Write(const std::string& name, const uint8_t* data, size_t size) const {
    const std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = fopen(p.c_str(), "wb");
    if (!f) Fail("cannot write " + p.string());
    if (size > 0 && fwrite(data, 1, size, f) != size) Fail("short write to " + p.string());
    fclose(f);
  }
  void Write(const std::string& name, const std::string& text) const {
    Write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }

  // Copies a file of the source tree (path relative to its root) to name.
  void CopyFromSource(const std::string& source, const std::string& name) const {
    CopyFrom(std::string(KELVARAN_SOURCE_DIR) + "/" + source, name);
  }
  void CopyFrom(const std::string& from, const std::string& name) const {
    const std::filesystem::path to = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(to.parent_path());
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) Fail("cannot copy " + from + ": " + ec.message());
  }

  // The shipped class and effect files and the default settings, which the game reads when it is made.
  void CopyGameData() const {
    CopyFromSource("data/Levels/classes.def", "Levels/classes.def");
    CopyFromSource("data/Levels/effects.def", "Levels/effects.def");
    CopyFromSource("data/config-default.ini", "config.ini");
  }

  // Writes language.ini and makes its first section (or the shipped language) the current language.
  void WriteLanguage(const uint8_t* data, size_t size) const {
    Write("language.ini", data, size);
    char sections[1024];
    const bool named = IniSectionNames("language.ini", sections, sizeof sections) > 0;
    snprintf(g_LanguageName, sizeof g_LanguageName, "%s", named ? sections : "ENGLISH");
  }

  [[noreturn]] static void Fail(const std::string& why) {
    fprintf(stderr, "fuzz setup: %s\n", why.c_str());
    abort();
  }

 private:
  Scratch() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvaran-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary directory");
    path_ = pattern;
    if (chdir(path_.c_str()) != 0) Fail("cannot enter " + path_);
    std::error_code ec;
    std::filesystem::create_symlink("/dev/null", std::filesystem::path(path_) / "applog.htm", ec);
    if (ec) Fail("cannot redirect the log: " + ec.message());
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string path_;
};

// Input bytes as text for readers that take C strings: cut at the first NUL.
inline std::string Text(const uint8_t* data, size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

// A fault the fuzzer should report: a reader broke one of its own promises.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
      abort();                                                                           \
    }                                                                                    \
  } while (0)

}  // namespace fuzz
