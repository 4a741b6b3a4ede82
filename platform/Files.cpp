#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

void ToNativePath(const char* path, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  size_t i = 0;
  if (path) {
    for (; path[i] && i + 1 < outSize; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  }
  out[i] = '\0';
}

namespace {

std::string Native(const char* path) {
  std::string s = path ? path : "";
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

FILE* OpenFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  return fopen(Native(path).c_str(), mode);
}

bool FileExists(const char* path) {
  struct stat st {};
  return path && stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const char* path) {
  struct stat st {};
  return path && stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool GetCurrentDir(char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) {
    out[0] = '\0';
    return false;
  }
  size_t n = strnlen(buffer, sizeof buffer);
  if (n >= outSize) n = outSize - 1;
  memcpy(out, buffer, n);
  out[n] = '\0';
  return true;
}

bool SetCurrentDir(const char* path) {
  return path && chdir(Native(path).c_str()) == 0;
}

int EnumerateFiles(const char* dir, const char* pattern, DirVisitor visit, void* userData) {
  const std::string folder = (dir && dir[0]) ? Native(dir) : std::string(".");
  DIR* d = opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (pattern && fnmatch(pattern, e->d_name, 0) != 0) continue;
    std::string full = folder + "/" + e->d_name;
    struct stat st {};
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  if (visit) {
    for (const std::string& n : names) visit(n.c_str(), userData);
  }
  return static_cast<int>(names.size());
}

char* ReadWholeFile(const char* path, size_t* size) {
  if (size) *size = 0;
  FILE* f = OpenFile(path, "rb");
  if (!f) return nullptr;
  std::string data;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, got);
  bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) return nullptr;
  char* out = new char[data.size() + 1];
  memcpy(out, data.data(), data.size());
  out[data.size()] = '\0';
  if (size) *size = data.size();
  return out;
}

bool SpawnDetached(const char* program, const char* const* args) {
  if (!program) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  for (const char* const* a = args; a && *a; ++a) argv.push_back(const_cast<char*>(*a));
  argv.push_back(nullptr);

  // Fork twice so the program is adopted by init and never left as a zombie of ours.
  int pipeFd[2];
  if (pipe2(pipeFd, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(pipeFd[0]);
    close(pipeFd[1]);
    return false;
  }
  if (child == 0) {
    close(pipeFd[0]);
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(program, argv.data());
      char failed = 1;
      ssize_t ignored = write(pipeFd[1], &failed, 1);
      (void)ignored;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(pipeFd[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // The pipe closes on a successful exec; a byte means exec failed.
  char failed = 0;
  ssize_t n = read(pipeFd[0], &failed, 1);
  close(pipeFd[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n <= 0;
}
