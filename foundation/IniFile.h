// Our reader and writer of the private-profile (INI) format: section and key
// names match without regard to case, values are the rest of the line cut at
// 254 characters, comments and blank lines survive a rewrite, and every write
// goes to a temporary file renamed over the old one, so a crash mid-write
// never leaves a truncated file.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Copies the value into out (at most outSize-1 chars) and returns its length; 0 when absent.
size_t IniReadString(const char* path, const char* section, const char* key, char* out, size_t outSize);
// Sets section/key to value, creating file, section or key; true on success.
bool IniWriteString(const char* path, const char* section, const char* key, const char* value);
// Lists the section names of a file in order, separated by '\0', ending with an extra '\0'; returns the
// count. Names that are empty or hold a '\0' cannot be listed so and are left out.
int IniSectionNames(const char* path, char* out, size_t outSize);

// One line of an INI file as the reader above sees it.
struct IniLine {
  enum class Kind { Section, Entry, Skip, Other };  // Skip: blank or comment; Other: not understood
  Kind kind = Kind::Skip;
  int number = 0;            // 1-based
  std::string_view section;  // the section this line is in (its name, for a header)
  std::string_view key;      // entries only
  std::string_view value;    // entries only, as IniReadString returns it
};
// Calls visit for every line of the file in order (for the data checker); false when the file is missing.
bool IniWalk(const char* path, const std::function<void(const IniLine&)>& visit);
