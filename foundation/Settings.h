// Typed access to config.ini, checksummed binary records in the state files,
// and the translation of user-visible texts through language.ini.
// config.ini (in the user's configuration directory) and language.ini (in the
// data directory) are read once and held in memory; a setting written goes
// into memory and through to the file at once. The records (saved.ini,
// scores.ini, in the user's data directory) are read and written at the
// moments their callers choose. GetSettingText, GetSettingFloat and
// GetLanguageText all return the one shared 255-character result buffer; copy
// before the next call.
#pragma once

#include <cstddef>

constexpr int kSettingTextSize = 255;  // result and caller buffers, terminator included

// Language name (section of language.ini); filled at start-up from LANGUAGE/Name.
extern char g_LanguageName[256];

// True when the key exists with a non-empty value; out (>= 255 chars) holds it, or "".
bool ReadSetting(const char* section, const char* key, char* out);
// Writes value as text, creating the file, section or key as needed. The value is kept in
// memory even when the file cannot be written (false then; the first failure is logged).
bool WriteSetting(const char* section, const char* key, const char* value);
// The value in the result buffer, or a pointer to an empty constant text when absent.
const char* GetSettingText(const char* section, const char* key);
// The value as a leading decimal number; -1.0 when absent, 0.0 when not a number.
float GetSettingFloat(const char* section, const char* key);
// True and out set when present; out untouched when absent.
bool ReadSettingFloat(const char* section, const char* key, float* out);
// A setting a slider shows (volumes, brightness, mouse sensitivity): true and out set, held to
// 0..1, when present; "nan" counts as absent.
bool ReadSettingFraction(const char* section, const char* key, float* out);
// True and out set (float text truncated toward zero) when present.
bool ReadSettingInt(const char* section, const char* key, int* out);

// Reads a record of exactly size bytes with a valid checksum from file (in the saves place).
bool ReadRecord(const char* section, const char* key, void* data, size_t size, const char* file);
// Stores size bytes as 2*size upper-case hex digits plus a two-digit checksum.
bool WriteRecord(const char* section, const char* key, const void* data, size_t size, const char* file);

// The translation of key in the g_LanguageName section, in the result buffer; "" when missing.
const char* GetLanguageText(const char* key);
// The languages language.ini holds (its section names in file order), separated by '\0' and ended
// by an extra '\0' in out; the count. Names that do not fit out are left off.
int GetLanguageNames(char* out, size_t outSize);
// Makes name (a section of language.ini) the language of every later lookup and stores it as
// LANGUAGE/Name; false, with nothing changed, for a name that is empty or too long.
bool SetLanguageName(const char* name);

// Holds the shipped defaults as the settings when config.ini cannot be read (a user directory
// that cannot be written): play goes on with them; writes still try the real file.
void HoldDefaultSettings(const char* defaultsPath);
// Drops the held config.ini and language.ini: the next access reads the files again (for a
// program that changed them behind the store's back).
void ReloadSettingFiles();
