// kelvaran-data: dumps, checks and documents the game's data files with the
// game's own readers. main.cpp holds the verb table (one line per verb); each verb
// lives in a file of its own. "check" runs the checkers listed in Check.cpp (one
// per file kind, each in a Check*.cpp file); "doc" the documents of DocWriter.h.
// The tool writes nothing but standard output, the documents "doc all" is asked
// for, and the session log (applog.htm in the current directory; check writes it
// into the data directory, as the game does).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataProblems.h"
#include "media/COggManager.h"
#include "objects/CVOClasses.h"
#include "tools/data/Json.h"

class CEffectsClasses;
struct CEffectClass;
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
int DocVerb(int argc, char** argv);

// The problems of one check run: what the game's readers tell while it listens
// (foundation/DataProblems.h) and what the checkers find themselves, each with the
// file (relative to the data directory) and line. Printed sorted by file and line,
// each problem once however often it was told.
class CheckReport : public DataProblemListener {
 public:
  void Hear(const char* file, int line, DataProblemLevel level, const char* text) override;
  void Add(const char* file, int line, DataProblemLevel level, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  // Prints "shown/file:line: text" for each problem ("warning: " before a warning's text) and
  // returns the number of errors and warnings.
  void Print(const char* shown, int* errors, int* warnings) const;

 private:
  struct Entry {
    std::string file;
    int line;
    DataProblemLevel level;
    std::string text;
  };
  std::vector<Entry> entries_;
};

// A name a data file uses for something another file defines, with where it is written.
struct NamedAt {
  std::string name;
  std::string file;
  int line;
};

// What the checkers share: the report and what the earlier checkers read.
struct CheckContext {
  CheckReport report;
  std::unique_ptr<COggManager> sound;   // the events of sound.ini
  std::unique_ptr<CVOClasses> classes;  // classes.def with the effects of effects.def
  std::vector<NamedAt> textKeys;        // language keys the menu shows
  std::vector<NamedAt> missionTexts;    // titles and instruction texts of the missions, shown translated
};

// A checker reads one kind of data file (the data directory is the current one).
using CheckFn = void (*)(CheckContext& context);

// The checkers, run in this order with the data directory as the current directory.
void CheckSound(CheckContext& context);
void CheckClassFiles(CheckContext& context);
void CheckMissions(CheckContext& context);
void CheckModels(CheckContext& context);
void CheckMenu(CheckContext& context);
void CheckLanguage(CheckContext& context);

// A path the way this system writes it, with forward slashes.
[[nodiscard]] std::string Slashed(std::string path);
// True for a name the model collection loads as a model (its second-to-last character a dot).
[[nodiscard]] bool IsModelName(const char* name);

// Makes dir the current directory for its lifetime, as the game runs in its data
// directory, and goes back afterwards.
class InDirectory {
 public:
  explicit InDirectory(const char* dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  [[nodiscard]] bool Ok() const { return ok_; }

 private:
  char old_[4096] = "";
  bool ok_ = false;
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
