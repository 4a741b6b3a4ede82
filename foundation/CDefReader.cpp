/*
 * Reads a .def text file line by line and offers the helpers that take its lines apart. A caller
 * opens a file, calls Next for each line, asks Kind what it is and then takes the section name, or
 * the key word and its value, from the line buffer. Value pointers lead into that buffer, so they
 * hold only until the next line is read. Problem logs a fault and keeps it for later, while Tell
 * passes an explanation for authors to a listener, if there is one.
 */
#include "foundation/CDefReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "platform/Files.h"

bool IsDefBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void CopyWord(const char* text, char* out, size_t outSize) {
  if (outSize == 0) return;
  while (*text && IsDefBlank(*text)) ++text;
  size_t n = 0;
  // Room for the terminator is kept back, so a long word is cut and still ends properly.
  while (text[n] && !IsDefBlank(text[n]) && n + 1 < outSize) {
    out[n] = text[n];
    ++n;
  }
  out[n] = '\0';
}

// Returns false when text was lost: "abcd" into 4 bytes gives "abc" and false, while "abc" fits
// and gives true.
bool CopyCut(const char* text, char* out, size_t outSize) {
  if (outSize == 0) return false;
  size_t len = strlen(text);
  size_t n = len < outSize - 1 ? len : outSize - 1;
  memcpy(out, text, n);
  out[n] = '\0';
  return n == len;
}

bool ParseNumber(const char* text, float* out) {
  char* end = nullptr;
  errno = 0;
  float v = strtof(text, &end);
  // With no number at the start, out keeps its old value, so callers can preset a default. Text
  // after the number is ignored: "12abc" reads as 12.
  if (end == text) return false;
  *out = v;
  return true;
}

bool ParseHex(const char* text, uint32_t* out) {
  char* end = nullptr;
  unsigned long long v = strtoull(text, &end, 16);
  if (end == text) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

long TruncToLong(float v) {
  if (std::isnan(v)) return 0;
  // As a float, LONG_MAX rounds up to a power of two that no long can hold, hence >= and not >.
  // The cast below is undefined for such values and for NaN, so these tests must come first.
  if (v >= static_cast<float>(LONG_MAX)) return LONG_MAX;
  if (v <= static_cast<float>(LONG_MIN)) return LONG_MIN;
  return static_cast<long>(v);
}

CDefReader::~CDefReader() {
  Close();
}

bool CDefReader::Open(const char* dir, const char* name) {
  // Closing first and clearing the counters lets one reader serve several files in turn.
  Close();
  lineNumber_ = 0;
  stopped_ = false;
  problemCount_ = 0;
  snprintf(path_, sizeof path_, "%s%s", dir ? dir : "", name);
  file_ = OpenFile(path_, "r");
  return file_ != nullptr;
}

bool CDefReader::Next() {
  if (!file_) return false;
  if (!fgets(line_, sizeof line_, file_)) return false;
  ++lineNumber_;
  return true;
}

void CDefReader::Close() {
  if (file_) fclose(file_);
  file_ = nullptr;
}

// Looks at the first character only, so a '[' or ';' after a leading blank makes a key line.
DefLineKind CDefReader::Kind() const {
  switch (line_[0]) {
    case '[':
      return DefLineKind::Section;
    case ';':
    case '\n':
    case '\r':
    case '\0':
      return DefLineKind::Skip;
    default:
      return DefLineKind::Key;
  }
}

// "[Fire]" gives "Fire" and returns 4. The result is the length before cutting, so a value of
// outSize or more tells the caller that the name was cut. outSize must be at least 1.
size_t CDefReader::SectionName(char* out, size_t outSize) const {
  // The run after '[' loses its last character, normally the closing bracket.
  const char* run = line_ + 1;
  size_t len = 0;
  while (run[len] && !IsDefBlank(run[len])) ++len;
  if (len > 0) --len;
  size_t n = len < outSize - 1 ? len : outSize - 1;
  memcpy(out, run, n);
  out[n] = '\0';
  return len;
}

void CDefReader::KeyWord(char* out, size_t outSize) const {
  CopyWord(line_, out, outSize);
}

const char* CDefReader::ValueStart() const {
  const char* p = line_;
  while (*p && IsDefBlank(*p)) ++p;
  while (*p && !IsDefBlank(*p)) ++p;
  // The search starts after the key word, so "Strength = 100" leads to "100", but "Strength=100"
  // is one word with no '=' after it and gives nullptr.
  const char* eq = strchr(p, '=');
  if (!eq) return nullptr;
  // The character after '=' is skipped whatever it is; never step past the end.
  if (eq[1] == '\0') return eq + 1;
  return eq + 2;
}

bool CDefReader::SectionsFull(int count, int max, const char* what) {
  // count is the number of sections already held: with a max of 128, the 128th is accepted and the
  // next one stops the reading.
  if (count < max) return false;
  Problem("too many %s at line %d", what, lineNumber_);
  Tell(DataProblemLevel::Error, "more than %d %s: this section and everything after it is not read", max,
       what);
  Stop();
  return true;
}

// nullptr has two meanings: a line without a usable '=' also stops the reader, while a key before
// the first section is only skipped. A missing blank after '=' is reported to the listener, yet
// the value is still returned.
const char* CDefReader::KeyValue(bool inSection, const char* what) {
  const char* start = ValueStart();
  if (!start) {
    Problem("wrong classes description format #%d", lineNumber_);
    char key[kDefLineSize];
    KeyWord(key, sizeof key);
    Tell(DataProblemLevel::Error,
         "'%s' is not a key line: write the key, a blank, '=', a blank and the value (Strength = 100); "
         "the file is not read beyond this line",
         key);
    Stop();
    return nullptr;
  }
  if (!inSection) {
    Problem("WARNING: key line before the first %s ignored, #%d", what, lineNumber_);
    Tell(DataProblemLevel::Warning, "this key line comes before the first [section] and is ignored");
    return nullptr;
  }
  // The character after '=' is skipped whatever it is, so "Strength =100" reads "00".
  if (start[-1] != '=' && !IsDefBlank(start[-1]) && DataProblemsHeard()) {
    char key[kDefLineSize];
    KeyWord(key, sizeof key);
    Tell(DataProblemLevel::Error,
         "%s: put a blank after '=': the character right after it is skipped, so the value reads '%.*s'", key,
         static_cast<int>(strcspn(start, "\r\n")), start);
  }
  return start;
}

void CDefReader::Tell(DataProblemLevel level, const char* format, ...) {
  if (!DataProblemsHeard()) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes through "%s" so that a percent sign copied from the file is not taken
  // as a format.
  TellDataProblem(path_, lineNumber_, level, "%s", text);
}

void CDefReader::Problem(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogMessage(text);
  // The first kMaxKeptProblems texts are kept, but the count goes on, so it can exceed the number
  // stored.
  if (problemCount_ < kMaxKeptProblems) {
    DefProblem& p = problems_[problemCount_];
    p.line = lineNumber_;
    CopyCut(text, p.text, sizeof p.text);
  }
  ++problemCount_;
}
