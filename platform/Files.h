// File and directory services. Data files name paths with backslashes
// (data-relative names such as "Levels\missions.txt"); the services here turn
// them into forward slashes and keep names case-sensitive. An absolute path is
// never rewritten: it was built from a directory of this system (the data or a
// user directory) that may itself hold a backslash. A path that does not fit
// its buffer is refused, never cut. Files are opened only when they are
// regular files, so a FIFO or a device given in a file's place cannot block
// or feed a reader.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr int kMaxPath = 260;       // a data-relative name, terminator included
constexpr int kMaxFullPath = 4096;  // a full path of this system, terminator included

// Copies path into out; a relative path has its backslashes turned into slashes, an absolute
// one is copied as it is. False (out "") when the path does not fit into outSize-1 characters.
[[nodiscard]] bool ToNativePath(const char* path, char* out, size_t outSize);
// Joins a directory of this system (copied as it is; "" for none) and a data-relative name
// (backslashes become slashes) with one slash between. False (out "") when it does not fit.
[[nodiscard]] bool JoinPath(const char* directory, const char* name, char* out, size_t outSize);
// fopen of a game path (backslashes allowed in relative paths); nullptr unless the file is a
// regular file (or, for writing, does not exist yet). Never blocks on a FIFO or a device.
FILE* OpenFile(const char* path, const char* mode);
bool FileExists(const char* path);  // a regular file
bool DirectoryExists(const char* path);
// Current directory; false (out "") when it cannot be read or does not fit.
bool GetCurrentDir(char* out, size_t outSize);
bool SetCurrentDir(const char* path);
// The absolute, resolved form of an existing path; false when it does not exist or does not fit.
bool AbsolutePath(const char* path, char* out, size_t outSize);
// The directory that holds the running program; false when the system does not say.
bool ExecutableDirectory(char* out, size_t outSize);

// Creates a directory and its missing parents with the given permission bits; true when it
// exists afterwards.
bool MakeDirectories(const char* path, unsigned mode);
// True when files can be made in the directory.
bool DirectoryWritable(const char* path);
// Flushes a directory's entries (after a rename into it) to the disk.
bool SyncDirectory(const char* path);
bool RemoveFile(const char* path);

// The XDG base directories: $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME when set to an
// absolute path, else ~/.config, ~/.local/share, ~/.local/state under the home directory.
enum class UserBase { Config, Data, State };
bool UserBaseDirectory(UserBase base, char* out, size_t outSize);

// Calls visit(name, userData) for every regular file of dir whose name matches
// the shell pattern (fnmatch, case-sensitive), in sorted order; returns the count.
// dir may be "" or "." for the current directory. Names only, without the directory.
typedef void (*DirVisitor)(const char* name, void* userData);
int EnumerateFiles(const char* dir, const char* pattern, DirVisitor visit, void* userData);

// Reads a whole regular file into a new buffer (with a terminating NUL not counted in size).
// Returns nullptr when it cannot be read; free the buffer with delete[].
char* ReadWholeFile(const char* path, size_t* size);

// Starts program with its arguments directly (no shell), without waiting; true when it started.
bool SpawnDetached(const char* program, const char* const* args);
// True while a process with this id exists (also one of another user).
bool ProcessExists(long pid);
