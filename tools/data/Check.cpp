// "check [--warnings-as-errors] DATADIR": reads every data file below DATADIR with
// the game's own readers, listening to the problems they tell, and lists them as
// "file:line: message". Exit code 0 when clean, 1 when it found an error (or a
// warning, with --warnings-as-errors), 2 for a wrong command line.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "foundation/DataProblems.h"
#include "foundation/Log.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

// One line per kind of data file, in the order they are read: each checker may use
// what the ones before it read.
const CheckFn kCheckers[] = {
    CheckSound, CheckClassFiles, CheckMissions, CheckModels, CheckMenu, CheckLanguage,
};

// A reader's path as a path below the data directory with forward slashes.
std::string Normalised(const char* file) {
  std::string path(file ? file : "");
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  return path;
}

}  // namespace

void CheckReport::Hear(const char* file, int line, DataProblemLevel level, const char* text) {
  entries_.push_back({Normalised(file), line < 0 ? 0 : line, level, text ? text : ""});
}

void CheckReport::Add(const char* file, int line, DataProblemLevel level, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Hear(file, line, level, text);
}

void CheckReport::Print(const char* shown, int* errors, int* warnings) const {
  std::vector<const Entry*> sorted;
  for (const Entry& e : entries_) sorted.push_back(&e);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
    return a->file != b->file ? a->file < b->file : a->line < b->line;
  });
  std::string prefix = shown;
  if (prefix == ".") prefix.clear();
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  *errors = *warnings = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Entry& e = *sorted[i];
    bool again = false;
    for (size_t j = i; j-- > 0 && !again && sorted[j]->file == e.file && sorted[j]->line == e.line;)
      again = sorted[j]->level == e.level && sorted[j]->text == e.text;
    if (again) continue;
    const bool warning = e.level == DataProblemLevel::Warning;
    ++(warning ? *warnings : *errors);
    printf("%s%s", prefix.c_str(), e.file.c_str());
    if (e.line > 0) printf(":%d", e.line);
    printf(": %s%s\n", warning ? "warning: " : "", e.text.c_str());
  }
}

InDirectory::InDirectory(const char* dir) {
  ok_ = GetCurrentDir(old_, sizeof old_) && SetCurrentDir(dir);
}

InDirectory::~InDirectory() {
  if (ok_) (void)SetCurrentDir(old_);
}

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool IsModelName(const char* name) {
  const size_t n = strlen(name);
  return n >= 2 && name[n - 2] == '.';
}

int CheckVerb(int argc, char** argv) {
  bool warningsAsErrors = false;
  const char* dir = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (strcmp(argv[i], "--warnings-as-errors") == 0)
      warningsAsErrors = true;
    else if (!dir && argv[i][0] != '-')
      dir = argv[i];
    else
      dir = "";
  }
  if (!dir || !dir[0]) {
    fputs("usage: kelvaran-data check [--warnings-as-errors] DATADIR\n", stderr);
    return 2;
  }
  CheckContext context;
  {
    InDirectory in(dir);
    if (!in.Ok()) {
      fprintf(stderr, "kelvaran-data: cannot enter the data directory %s\n", dir);
      return 1;
    }
    LogMessage("*** data check ***", LOG_NEWFILE | LOG_BANNER);
    DataProblemListener* before = SetDataProblemListener(&context.report);
    for (CheckFn check : kCheckers) check(context);
    SetDataProblemListener(before);
  }
  int errors = 0, warnings = 0;
  context.report.Print(dir, &errors, &warnings);
  if (errors == 0 && warnings == 0)
    printf("%s: no problems\n", dir);
  else
    printf("%s: %d error%s, %d warning%s\n", dir, errors, errors == 1 ? "" : "s", warnings,
           warnings == 1 ? "" : "s");
  return errors > 0 || (warningsAsErrors && warnings > 0) ? 1 : 0;
}
