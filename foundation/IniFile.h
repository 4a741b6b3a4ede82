// Our reader and writer of the private-profile (INI) format: section and key
// names match without regard to case, values are the rest of the line cut at
// 254 characters, comments and blank lines survive a rewrite, and every write
// goes to a temporary file renamed over the old one, so a crash mid-write
// never leaves a truncated file.
#pragma once

#include <cstddef>

// Copies the value into out (at most outSize-1 chars) and returns its length; 0 when absent.
size_t IniReadString(const char* path, const char* section, const char* key, char* out, size_t outSize);
// Sets section/key to value, creating file, section or key; true on success.
bool IniWriteString(const char* path, const char* section, const char* key, const char* value);
// Lists the section names of a file in order, separated by '\0', ending with an extra '\0'; returns the
// count. Names that are empty or hold a '\0' cannot be listed so and are left out.
int IniSectionNames(const char* path, char* out, size_t outSize);
