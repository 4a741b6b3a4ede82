/*
 * Wraps POSIX file, directory and process calls so that callers see only success, a count or a
 * null pointer. Caller-supplied file and directory paths go through Native before a system call,
 * while ToNativePath and JoinPath build their text in the caller's buffer with Append. Functions
 * that fill a buffer empty it before the work that can fail, so a refused result reads as "" and
 * not as a cut path. ReadWholeFile relies on OpenFile for the regular-file check, and
 * MakeDirectories on DirectoryExists for its verdict.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsAbsolute(const char* path) {
  return path && path[0] == '/';
}

// Appends text to out at *used, turning backslashes into slashes when asked; false when it does not fit.
bool Append(const char* text, bool convert, char* out, size_t outSize, size_t* used) {
  // One byte stays reserved for the terminator: with outSize 4, three characters fit and the
  // fourth is refused. Text already copied is left unterminated then, so callers reset out[0] on
  // failure.
  for (const char* p = text; *p; ++p) {
    if (*used + 1 >= outSize) return false;
    out[(*used)++] = (convert && *p == '\\') ? '/' : *p;
  }
  // *used does not count the terminator, so the next Append overwrites it and the pieces join up.
  out[*used] = '\0';
  return true;
}

// Null becomes "". "Levels\a.txt" turns into "Levels/a.txt", while "/data/a\b" is kept as it is.
std::string Native(const char* path) {
  std::string s = path ? path : "";
  if (!IsAbsolute(path)) std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// open(2) flags of an fopen mode.
bool ModeFlags(const char* mode, int* flags, bool* truncate) {
  const bool plus = strchr(mode, '+') != nullptr;
  *truncate = false;
  switch (mode[0]) {
    case 'r':
      *flags = plus ? O_RDWR : O_RDONLY;
      return true;
    // O_TRUNC is left out on purpose: OpenFile truncates only after it has seen that the file is a
    // regular one.
    case 'w':
      *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT;
      *truncate = true;
      return true;
    case 'a':
      *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ToNativePath(const char* path, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = '\0';
  size_t used = 0;
  if (!Append(path ? path : "", !IsAbsolute(path), out, outSize, &used)) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool JoinPath(const char* directory, const char* name, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = '\0';
  size_t used = 0;
  const char* dir = directory ? directory : "";
  bool ok = Append(dir, false, out, outSize, &used);
  // Testing dir[0] first keeps out[used - 1] inside the buffer when the directory is empty.
  // "/data" gains a slash, "/data/" does not get a second one.
  if (ok && dir[0] && out[used - 1] != '/') ok = Append("/", false, out, outSize, &used);
  if (ok) ok = Append(name ? name : "", true, out, outSize, &used);
  if (!ok) out[0] = '\0';
  return ok;
}

FILE* OpenFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  int flags = 0;
  bool truncate = false;
  if (!ModeFlags(mode, &flags, &truncate)) return nullptr;
  // Opened without blocking and checked before any byte moves: a FIFO would
  // wait for a writer forever, a device is no file of ours.
  const int fd = open(Native(path).c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The order matters: the type is checked before ftruncate changes anything, and the last step
  // drops O_NONBLOCK again while keeping O_APPEND for the stream.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (truncate && ftruncate(fd, 0) != 0) ||
      fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* f = fdopen(fd, mode);
  // A successful fdopen hands the descriptor to the stream, and fclose then closes both; until
  // that point it must be closed here.
  if (!f) close(fd);
  return f;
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
  char buffer[kMaxFullPath];
  out[0] = '\0';
  if (!getcwd(buffer, sizeof buffer)) return false;
  const size_t n = strnlen(buffer, sizeof buffer);
  if (n >= outSize) return false;
  memcpy(out, buffer, n + 1);
  return true;
}

bool SetCurrentDir(const char* path) {
  return path && chdir(Native(path).c_str()) == 0;
}

bool AbsolutePath(const char* path, char* out, size_t outSize) {
  if (!path || !out || outSize == 0) return false;
  out[0] = '\0';
  char* resolved = realpath(Native(path).c_str(), nullptr);
  if (!resolved) return false;
  const size_t n = strlen(resolved);
  const bool fits = n < outSize;
  if (fits) memcpy(out, resolved, n + 1);
  free(resolved);
  return fits;
}

bool ExecutableDirectory(char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = '\0';
  char exe[kMaxFullPath];
  // readlink writes no terminator, so one byte is held back for it.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  char* slash = strrchr(exe, '/');
  if (!slash) return false;
  *slash = '\0';
  // A program directly under the root, such as "/game", is cut to "" at its only slash; its
  // directory is "/".
  if (exe[0] == '\0') strcpy(exe, "/");
  const size_t length = strlen(exe);
  if (length >= outSize) return false;
  memcpy(out, exe, length + 1);
  return true;
}

bool MakeDirectories(const char* path, unsigned mode) {
  if (!path || !*path) return false;
  std::string p = Native(path);
  // Starts at 1 so that the leading slash of an absolute path is not cut to an empty name. "a/b/c"
  // makes "a" and "a/b" here and the full path after the loop.
  for (size_t at = p.find('/', 1); at != std::string::npos; at = p.find('/', at + 1)) {
    p[at] = '\0';
    // The result is ignored because a parent that already exists also fails; the DirectoryExists
    // test at the end decides.
    mkdir(p.c_str(), static_cast<mode_t>(mode));
    p[at] = '/';
  }
  mkdir(p.c_str(), static_cast<mode_t>(mode));
  return DirectoryExists(path);
}

bool DirectoryWritable(const char* path) {
  return DirectoryExists(path) && access(Native(path).c_str(), W_OK | X_OK) == 0;
}

bool SyncDirectory(const char* path) {
  const int fd = open(path && *path ? Native(path).c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

bool RemoveFile(const char* path) {
  return path && unlink(Native(path).c_str()) == 0;
}

bool UserBaseDirectory(UserBase base, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = '\0';
  static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
  static constexpr const char* kDefaults[] = {".config", ".local/share", ".local/state"};
  // Indexes both tables, so their order must follow the enumerators of UserBase.
  const int which = static_cast<int>(base);
  // The XDG rules: a relative value is invalid and ignored.
  const char* set = getenv(kVariables[which]);
  if (set && set[0] == '/') return ToNativePath(set, out, outSize);
  const char* home = getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return false;
  return JoinPath(home, kDefaults[which], out, outSize);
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
    // stat follows links, so a link to a regular file is listed; "." and ".." drop out here as
    // directories.
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  // Visiting starts after the directory is closed and the names are sorted, so a visitor that adds
  // or removes files does not disturb the listing.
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
  // An empty file still gives a one-byte buffer, which tells it apart from the nullptr of a failed
  // read.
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
  // Close-on-exec makes a successful exec shut the grandchild's write end, which the parent reads
  // as end of file.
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
    // The exit status carries the result of the second fork; _exit avoids flushing stdio buffers
    // copied from the parent.
    _exit(grandchild < 0 ? 1 : 0);
  }
  // Without this the parent would hold a write end itself and the read below would never see end
  // of file.
  close(pipeFd[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // The pipe closes on a successful exec; a byte means exec failed.
  char failed = 0;
  ssize_t n = read(pipeFd[0], &failed, 1);
  close(pipeFd[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n <= 0;
}

bool ProcessExists(long pid) {
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only checks the target; EPERM means the process exists but
  // belongs to someone we may not signal.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
