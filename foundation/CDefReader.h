// Line reader shared by classes.def and effects.def: bracketed section names,
// ';' comments, blank lines and "key = value" lines, numbered from 1. Lines are
// read in pieces of at most 254 characters (a longer line becomes several).
// Besides logging, every problem a reader reports is kept with its line number
// (up to kMaxKeptProblems), so the data checker can list them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "foundation/DataProblems.h"

constexpr int kDefLineSize = 255;  // 254 characters and the terminator
constexpr int kMaxKeptProblems = 256;
constexpr int kProblemTextSize = 256;

enum class DefLineKind { Section, Skip, Key };

struct DefProblem {
  int line = 0;                      // 0 when the problem belongs to no line
  char text[kProblemTextSize] = {};  // the logged message, cut
};

class CDefReader {
 public:
  CDefReader() = default;
  ~CDefReader();
  CDefReader(const CDefReader&) = delete;
  CDefReader& operator=(const CDefReader&) = delete;

  // Opens dir + name for reading; false when it cannot be opened.
  [[nodiscard]] bool Open(const char* dir, const char* name);
  // Reads the next line into Line() and counts it; false at end of file.
  [[nodiscard]] bool Next();
  void Close();

  [[nodiscard]] const char* Line() const { return line_; }
  [[nodiscard]] int LineNumber() const { return lineNumber_; }
  [[nodiscard]] DefLineKind Kind() const;

  // Section name of a "[name]" line: the non-blank run after '[' less its last
  // character, cut to outSize-1. Returns the length before cutting.
  size_t SectionName(char* out, size_t outSize) const;
  // The first blank-delimited word of a key line, cut to outSize-1.
  void KeyWord(char* out, size_t outSize) const;
  // Text two characters after the first '=' at or after the key word; nullptr when the line has no '='.
  [[nodiscard]] const char* ValueStart() const;

  // Opens dir + name and reads it to the end or to a Stop(), calling onSection() for each
  // "[name]" line and onKey() for each key line (comments and blank lines skipped); closes
  // the file after. A file that cannot be opened is reported and counts as stopped.
  template <class OnSection, class OnKey>
  void ReadAll(const char* dir, const char* name, OnSection onSection, OnKey onKey);
  // True, with "too many <what> at line N" reported and reading stopped, once count has reached max.
  [[nodiscard]] bool SectionsFull(int count, int max, const char* what);
  // Start of the current key line's value. Nullptr when the line has no '=' (reported, reading
  // stops) or when no section has begun yet (reported as ignored, reading goes on).
  [[nodiscard]] const char* KeyValue(bool inSection, const char* what);

  // Logs the message (printf style) and keeps it with the current line number.
  void Problem(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Tells a listening data checker a problem of the current line in an author's words
  // (DataProblems.h); nothing is logged or kept.
  void Tell(DataProblemLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Marks that reading stopped before the end of the file.
  void Stop() { stopped_ = true; }

  [[nodiscard]] bool Stopped() const { return stopped_; }
  [[nodiscard]] int ProblemCount() const { return problemCount_; }  // all reported, kept or not
  [[nodiscard]] int KeptProblemCount() const {
    return problemCount_ < kMaxKeptProblems ? problemCount_ : kMaxKeptProblems;
  }
  [[nodiscard]] const DefProblem& KeptProblem(int i) const { return problems_[i]; }
  // Path as opened, for messages of the data checker.
  [[nodiscard]] const char* Path() const { return path_; }

 private:
  FILE* file_ = nullptr;
  char line_[kDefLineSize] = {};
  char path_[260] = {};
  int lineNumber_ = 0;
  bool stopped_ = false;
  int problemCount_ = 0;
  DefProblem problems_[kMaxKeptProblems];
};

template <class OnSection, class OnKey>
void CDefReader::ReadAll(const char* dir, const char* name, OnSection onSection, OnKey onKey) {
  if (!Open(dir, name)) {
    Problem("file not found '%s'", name);
    Tell(DataProblemLevel::Error, "the file is missing");
    Stop();
    return;
  }
  while (!Stopped() && Next()) {
    switch (Kind()) {
      case DefLineKind::Skip:
        break;
      case DefLineKind::Section:
        onSection();
        break;
      case DefLineKind::Key:
        onKey();
        break;
    }
  }
  Close();
}

// Value helpers shared by both readers.
bool IsDefBlank(char c);  // space, tab, CR, LF, VT, FF
// Copies the first blank-delimited word at or after text into out (cut to outSize-1).
void CopyWord(const char* text, char* out, size_t outSize);
// Copies at most outSize-1 characters of text into out; returns true when it all fitted.
bool CopyCut(const char* text, char* out, size_t outSize);
// Parses a leading decimal number (leading blanks skipped); false when there is none.
bool ParseNumber(const char* text, float* out);
// Parses a leading hexadecimal number with an optional 0x prefix; false when there is none.
bool ParseHex(const char* text, uint32_t* out);
// Float to integer toward zero, saturating and 0 for NaN (no undefined conversion).
long TruncToLong(float v);
