// "check DATADIR": runs every checker below and lists the problems they find.
// Exit code 1 when a reader stopped before the end of its file, else 0.
#include <cstdlib>
#include <cstring>

#include "objects/CVOClasses.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

// One line per kind of data file.
const DataChecker kCheckers[] = {
    {"Levels\\effects.def, Levels\\classes.def", CheckEffectsAndClasses},
    {"Levels\\missions.txt and its maps", CheckMissions},
    {"Models\\*.x", CheckModels},
};

constexpr const char* kLogFile = "applog.htm";
constexpr int kStampLength = 11;  // "hh:mm:ss : "

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsStamp(const char* p) {
  for (int i = 0; i < kStampLength; ++i)
    if (!p[i]) return false;
  return IsDigit(p[0]) && IsDigit(p[1]) && p[2] == ':' && IsDigit(p[3]) && IsDigit(p[4]) && p[5] == ':' &&
         IsDigit(p[6]) && IsDigit(p[7]) && p[8] == ' ' && p[9] == ':' && p[10] == ' ';
}

void AddReaderProblems(const CDefReader& reader, const char* file, CheckReport& report) {
  for (int i = 0; i < reader.KeptProblemCount(); ++i)
    report.Add(file, reader.KeptProblem(i).line, reader.KeptProblem(i).text);
  const int dropped = reader.ProblemCount() - reader.KeptProblemCount();
  if (dropped > 0) {
    char text[64];
    snprintf(text, sizeof text, "... and %d more problems", dropped);
    report.Add(file, 0, text);
  }
}

// Removes the log's markup from an entry and hands the message to report.
void AddLogEntry(char* entry, const char* file, CheckReport& report) {
  char* out = entry;
  for (const char* p = entry; *p;) {
    if (*p == '<') {
      const char* close = strchr(p, '>');
      if (!close) break;
      p = close + 1;
      continue;
    }
    *out++ = *p++;
  }
  *out = '\0';
  if (entry[0] && strspn(entry, "* ") != strlen(entry)) report.Add(file, 0, entry);
}

}  // namespace

void CheckReport::Add(const char* file, int line, const char* text) {
  if (line > 0)
    printf("%s:%d: %s\n", file, line, text);
  else
    printf("%s: %s\n", file, text);
  ++count_;
}

void LogCapture::Begin() {
  FILE* f = OpenFile(kLogFile, "rb");
  start_ = 0;
  if (!f) return;
  fseek(f, 0, SEEK_END);
  start_ = ftell(f);
  fclose(f);
}

void LogCapture::End(const char* file, CheckReport& report) {
  FILE* f = OpenFile(kLogFile, "rb");
  if (!f) return;
  fseek(f, 0, SEEK_END);
  const long end = ftell(f);
  if (end <= start_) {
    fclose(f);
    return;
  }
  const size_t size = static_cast<size_t>(end - start_);
  char* text = static_cast<char*>(malloc(size + 1));
  if (!text) {
    fclose(f);
    return;
  }
  fseek(f, start_, SEEK_SET);
  const size_t got = fread(text, 1, size, f);
  text[got] = '\0';
  fclose(f);
  // Entries are "hh:mm:ss : message", mostly closed by <BR>; a message runs to
  // the next time stamp.
  char* message = nullptr;
  for (char* p = text; *p; ++p) {
    if (IsStamp(p)) {
      *p = '\0';
      if (message) AddLogEntry(message, file, report);
      message = p + kStampLength;
      p += kStampLength - 1;
    }
  }
  if (message) AddLogEntry(message, file, report);
  free(text);
}

bool CheckEffectsAndClasses(const char* dataDir, CheckReport& report) {
  char dir[1024];
  snprintf(dir, sizeof dir, "%sLevels/", dataDir);
  CVOClasses classes(dir);
  AddReaderProblems(classes.Effects()->Reader(), "Levels\\effects.def", report);
  AddReaderProblems(classes.Reader(), "Levels\\classes.def", report);
  return !classes.Effects()->Reader().Stopped() && !classes.Reader().Stopped();
}

int CheckVerb(int argc, char** argv) {
  if (argc != 1) {
    fputs("usage: kelvaran-data check DATADIR\n", stderr);
    return 2;
  }
  char dir[1024];
  DirPrefix(argv[0], dir, sizeof dir);
  bool complete = true;
  int problems = 0;
  for (const DataChecker& c : kCheckers) {
    CheckReport report;
    const bool ok = c.run(dir, report);
    problems += report.Count();
    printf("%s: %d problem%s%s\n", c.what, report.Count(), report.Count() == 1 ? "" : "s",
           ok ? "" : ", reading stopped early");
    complete = complete && ok;
  }
  return complete ? 0 : 1;
}
