// File and directory services. Data files name paths with backslashes;
// every service here turns them into forward slashes and keeps names
// case-sensitive.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr int kMaxPath = 260;

// Copies path with every backslash turned into a slash (cut to outSize-1).
void ToNativePath(const char* path, char* out, size_t outSize);
// fopen of a game path (backslashes allowed).
FILE* OpenFile(const char* path, const char* mode);
bool FileExists(const char* path);  // a regular file
bool DirectoryExists(const char* path);
// Current directory, cut to outSize-1; false when it cannot be read.
bool GetCurrentDir(char* out, size_t outSize);
bool SetCurrentDir(const char* path);

// Calls visit(name, userData) for every regular file of dir whose name matches
// the shell pattern (fnmatch, case-sensitive), in sorted order; returns the count.
// dir may be "" or "." for the current directory. Names only, without the directory.
typedef void (*DirVisitor)(const char* name, void* userData);
int EnumerateFiles(const char* dir, const char* pattern, DirVisitor visit, void* userData);

// Reads a whole file into a new buffer (with a terminating NUL not counted in size).
// Returns nullptr when it cannot be read; free the buffer with delete[].
char* ReadWholeFile(const char* path, size_t* size);

// Starts program with its arguments directly (no shell), without waiting; true when it started.
bool SpawnDetached(const char* program, const char* const* args);
