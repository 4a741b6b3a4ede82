// A fresh temporary directory that a test works in: it becomes the current
// directory (so the session log lands there too), files are written into it,
// and it is removed with everything in it afterwards.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

class DefTestDir {
 public:
  DefTestDir() {
    char tmpl[] = "/tmp/kelvaran-def-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made ? made : "/tmp";
    if (!getcwd(previous_, sizeof previous_)) previous_[0] = '\0';
    if (chdir(path_.c_str()) != 0) perror("chdir");
  }
  ~DefTestDir() {
    if (previous_[0] && chdir(previous_) != 0) perror("chdir");
    nftw(path_.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
  }
  DefTestDir(const DefTestDir&) = delete;
  DefTestDir& operator=(const DefTestDir&) = delete;

  // Writes text to name below the directory.
  void Write(const char* name, const std::string& text) const {
    FILE* f = fopen((path_ + "/" + name).c_str(), "wb");
    if (!f) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  // The directory as a reader prefix, with a trailing slash.
  std::string Prefix() const { return path_ + "/"; }
  const std::string& Path() const { return path_; }

 private:
  static int Remove(const char* p, const struct stat*, int, struct FTW*) { return remove(p); }
  std::string path_;
  char previous_[PATH_MAX] = {};
};
