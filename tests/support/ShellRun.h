// Running a program the way a user would, for the tests of the command-line
// tools: a shell command line, its standard output and its exit code.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ShellRun {
  int code = -1;    // exit status; -1 when it could not start or did not exit normally
  std::string out;  // everything written to standard output
};

// Runs command with /bin/sh and waits for it.
inline ShellRun RunShell(const std::string& command) {
  ShellRun run;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return run;
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  const int status = pclose(p);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
