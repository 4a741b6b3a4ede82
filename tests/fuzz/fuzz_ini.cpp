// libFuzzer target for the INI reader and writer. The first three lines of an
// input name a section, a key and a value, the fourth and fifth another key and
// section; the rest is the file. The file is read, listed and written, and the
// write must keep its promises: the value reads back, other entries stay.
#include <strings.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/IniFile.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

std::string NextLine(std::string* rest) {
  const size_t nl = rest->find('\n');
  std::string line = rest->substr(0, nl);
  rest->erase(0, nl == std::string::npos ? rest->size() : nl + 1);
  return line;
}

// A name the format can hold as it is: letters, digits and _ . - only.
bool PlainName(const std::string& s) {
  if (s.empty() || s.size() > 60) return false;
  for (char c : s)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-') return false;
  return true;
}

// A value that reads back unchanged: printable, no blanks at its ends, not wholly quoted.
bool PlainValue(const std::string& s) {
  if (s.size() > 200) return false;
  for (char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
  return !(s.size() >= 2 && s.front() == '"' && s.back() == '"');
}

// Names reach the reader as C strings, so a NUL ends them.
bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string Read(const char* path, const std::string& section, const std::string& key) {
  char out[256];
  IniReadString(path, section.c_str(), key.c_str(), out, sizeof out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  std::string rest(reinterpret_cast<const char*>(data), size);
  const std::string section = NextLine(&rest), key = NextLine(&rest), value = NextLine(&rest);
  const std::string otherKey = NextLine(&rest), otherSection = NextLine(&rest);
  scratch.Write("test.ini", rest);
  const char* path = "test.ini";

  char names[512];
  const int count = IniSectionNames(path, names, sizeof names);
  int listed = 0;
  for (const char* n = names; *n; n += strlen(n) + 1) ++listed;
  FUZZ_CHECK(listed == count);

  char small[8];
  const size_t got = IniReadString(path, section.c_str(), key.c_str(), small, sizeof small);
  FUZZ_CHECK(got < sizeof small && strlen(small) <= got);  // a value may hold a NUL

  const std::string keptSameSection = Read(path, section, otherKey);
  const std::string keptOtherSection = Read(path, otherSection, key);
  if (!IniWriteString(path, section.c_str(), key.c_str(), value.c_str())) return 0;
  if (!PlainName(section) || !PlainName(key) || !PlainValue(value)) return 0;
  FUZZ_CHECK(Read(path, section, key) == value);
  if (!SameName(otherKey, key)) FUZZ_CHECK(Read(path, section, otherKey) == keptSameSection);
  if (!SameName(otherSection, section)) FUZZ_CHECK(Read(path, otherSection, key) == keptOtherSection);
  return 0;
}
