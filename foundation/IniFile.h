// Our reader and writer of the private-profile (INI) format: section and key
// names match without regard to case, values are the rest of the line cut at
// 254 characters, comments and blank lines survive a rewrite, and every write
// goes to a temporary file "<file>.tmp<pid>" renamed over the old one (the
// directory synced after), so a crash mid-write never leaves a truncated file.
// A document can be held in memory (IniDocument) and written through on
// change; the free functions read or write the file on every call.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
 public:
  // Reads the file; false when it cannot be read (the document is then empty).
  bool Load(const char* path);
  void Clear() { lines_.clear(); }
  // Copies the value into out (at most outSize-1 chars) and returns its length; 0 when absent.
  size_t Get(const char* section, const char* key, char* out, size_t outSize) const;
  // Sets section/key to value in memory, creating the section or key as needed; false for null names.
  bool Set(const char* section, const char* key, const char* value);
  // Lists the section names in order, separated by '\0', ending with an extra '\0'; returns the count.
  int SectionNames(char* out, size_t outSize) const;
  // Writes the whole document to path through a temporary file; true on success.
  [[nodiscard]] bool Save(const char* path) const;

 private:
  std::vector<std::string> lines_;
};

// Copies the value into out (at most outSize-1 chars) and returns its length; 0 when absent.
size_t IniReadString(const char* path, const char* section, const char* key, char* out, size_t outSize);
// Sets section/key to value, creating file, section or key; true on success.
bool IniWriteString(const char* path, const char* section, const char* key, const char* value);
// Lists the section names of a file in order, separated by '\0', ending with an extra '\0'; returns the
// count. Names that are empty or hold a '\0' cannot be listed so and are left out.
int IniSectionNames(const char* path, char* out, size_t outSize);
// Removes the temporaries "<name>.ini.tmp<pid>" that a writer killed between writing and renaming
// left in dir (those of running processes stay); returns how many went.
int IniRemoveStaleTemporaries(const char* dir);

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
