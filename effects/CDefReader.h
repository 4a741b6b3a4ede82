// Line reader shared by classes.def and effects.def: bracketed section names,
// ';' comments, blank lines and "key = value" lines, numbered from 1. Lines are
// read in pieces of at most 254 characters (a longer line becomes several).
// Besides logging, every problem a reader reports is kept with its line number
// (up to kMaxKeptProblems), so the data checker can list them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kDefLineSize = 255;  // 254 characters and the terminator
constexpr int kMaxKeptProblems = 256;
constexpr int kProblemTextSize = 256;

enum class DefLineKind { Section, Skip, Key };

struct DefProblem {
  int line = 0;                     // 0 when the problem belongs to no line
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

  // Logs the message (printf style) and keeps it with the current line number.
  void Problem(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Marks that reading stopped before the end of the file.
  void Stop() { stopped_ = true; }

  [[nodiscard]] bool Stopped() const { return stopped_; }
  [[nodiscard]] int ProblemCount() const { return problemCount_; }  // all reported, kept or not
  [[nodiscard]] int KeptProblemCount() const { return problemCount_ < kMaxKeptProblems ? problemCount_ : kMaxKeptProblems; }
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

// Value helpers shared by both readers.
bool IsDefBlank(char c);                            // space, tab, CR, LF, VT, FF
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
