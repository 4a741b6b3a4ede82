// kelvaran-data: dumps and checks the game's data files with the game's own
// readers. main.cpp holds the verb table (one line per verb); each verb lives in
// a file of its own. "check" runs every checker listed in Check.cpp (one line per
// file kind). The tool writes nothing but standard output and the session log
// (applog.htm in the current directory).
#pragma once

#include <cstdio>

#include "tools/data/Json.h"

class CEffectsClasses;
struct CEffectClass;
class CVOClasses;
class CVisualObject;

// A verb: argv[0] is the first argument after the verb words. Returns the exit code.
using VerbFn = int (*)(int argc, char** argv);

struct DataVerb {
  const char* word1;
  const char* word2;  // nullptr for one-word verbs
  const char* args;   // argument synopsis for the usage text
  const char* help;
  VerbFn run;
};

// Verbs.
int DumpEffectsVerb(int argc, char** argv);
int DumpClassesVerb(int argc, char** argv);
int CheckVerb(int argc, char** argv);
int DumpMapVerb(int argc, char** argv);
int DumpMissionVerb(int argc, char** argv);
int DumpModelVerb(int argc, char** argv);

// The problems a checker found; printed as "file:line: text" (no line when 0).
class CheckReport {
 public:
  void Add(const char* file, int line, const char* text);
  [[nodiscard]] int Count() const { return count_; }

 private:
  int count_ = 0;
};

// A checker reads one kind of data file below the data directory dataDir (with a
// trailing slash), adds each problem its readers log to report, and returns false
// when a reader stopped before the end of its file.
using CheckFn = bool (*)(const char* dataDir, CheckReport& report);

struct DataChecker {
  const char* what;  // shown in the summary line
  CheckFn run;
};

// Checkers (registered in Check.cpp).
bool CheckEffectsAndClasses(const char* dataDir, CheckReport& report);
bool CheckMissions(const char* dataDir, CheckReport& report);
bool CheckModels(const char* dataDir, CheckReport& report);

// For readers that only log: the messages logged between Begin and End, each
// handed to report with file and line 0. Markup of the log is removed.
class LogCapture {
 public:
  void Begin();
  void End(const char* file, CheckReport& report);

 private:
  long start_ = 0;
};

// Builds "dir/" from a directory argument (cut to outSize-1).
void DirPrefix(const char* dir, char* out, size_t outSize);
// Writes the attribute block of an effect as a JSON object ("name" first when it
// is a class of table); WriteEffectMembers writes the members alone.
void WriteEffectAttrs(JsonWriter& json, const CEffectsClasses& table, const CEffectClass* effect, int depth);
void WriteEffectMembers(JsonWriter& json, const CEffectsClasses& table, const CEffectClass* effect,
                        int depth);
// Writes the class attributes of a record as JSON members of the object being written.
void WriteClassAttrs(JsonWriter& json, const CVOClasses& classes, const CVisualObject* record);
