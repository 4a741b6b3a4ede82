#include "foundation/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/FilePlaces.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "platform/Files.h"

char g_LanguageName[256] = "";

namespace {

constexpr const char* kConfigFile = "config.ini";
constexpr const char* kLanguageFile = "language.ini";

char s_result[kSettingTextSize];  // the shared result buffer
const char kEmpty[] = "";

// One file held in memory, with the path it was read from: a move of its place
// (or of the current directory, where no place is set) reads the new file.
struct HeldFile {
  HeldFile(FilePlace aPlace, const char* aName) : place(aPlace), name(aName) {}
  FilePlace place;
  const char* name;
  char path[kMaxFullPath] = "";
  IniDocument doc;
  bool writeFailed = false;

  // The document of the file's current path; nullptr when the path cannot be built (logged).
  IniDocument* Get() {
    char now[kMaxFullPath];
    if (!FilePlacePath(place, name, now, sizeof now)) {
      LogMessagef(0, "Settings: the path of '%s' is too long; FAILED", name);
      return nullptr;
    }
    // The held path starts empty, so the first call loads; later calls reload only when the place
    // resolves to another path. Clearing writeFailed lets a failure at the new path be logged
    // again.
    if (strcmp(now, path) != 0) {
      doc.Load(now);
      memcpy(path, now, sizeof path);
      writeFailed = false;
    }
    return &doc;
  }
};

HeldFile s_config{FilePlace::Config, kConfigFile};
HeldFile s_language{FilePlace::Data, kLanguageFile};

}  // namespace

void HoldDefaultSettings(const char* defaultsPath) {
  IniDocument* doc = s_config.Get();
  // Get has already stored the path of config.ini, so later calls see no change and keep these
  // defaults, and WriteSetting still saves to config.ini. An existing file is left as loaded.
  if (doc && !FileExists(s_config.path)) doc->Load(defaultsPath);
}

void ReloadSettingFiles() {
  for (HeldFile* f : {&s_config, &s_language}) {
    // An empty path can't match the one Get builds next, which forces the load.
    f->path[0] = '\0';
    f->doc.Clear();
  }
}

bool ReadSetting(const char* section, const char* key, char* out) {
  IniDocument* doc = s_config.Get();
  if (!doc) {
    if (out) out[0] = '\0';
    return false;
  }
  return doc->Get(section, key, out, kSettingTextSize) != 0;
}

bool WriteSetting(const char* section, const char* key, const char* value) {
  IniDocument* doc = s_config.Get();
  if (!doc || !doc->Set(section, key, value)) return false;
  if (doc->Save(s_config.path)) return true;
  // The flag stays set until Get loads a path again, so repeated failures on one path log once.
  if (!s_config.writeFailed) LogMessagef(0, "Settings: writing '%s' FAILED", s_config.path);
  s_config.writeFailed = true;
  return false;
}

const char* GetSettingText(const char* section, const char* key) {
  if (!ReadSetting(section, key, s_result)) return kEmpty;
  return s_result;
}

float GetSettingFloat(const char* section, const char* key) {
  if (!ReadSetting(section, key, s_result)) return -1.0f;
  return static_cast<float>(strtod(s_result, nullptr));
}

bool ReadSettingFloat(const char* section, const char* key, float* out) {
  char value[kSettingTextSize];
  if (!ReadSetting(section, key, value)) return false;
  if (out) *out = static_cast<float>(strtod(value, nullptr));
  return true;
}

bool ReadSettingFraction(const char* section, const char* key, float* out) {
  float value = 0.0f;
  if (!ReadSettingFloat(section, key, &value) || std::isnan(value)) return false;
  if (out) *out = std::clamp(value, 0.0f, 1.0f);
  return true;
}

bool ReadSettingInt(const char* section, const char* key, int* out) {
  char value[kSettingTextSize];
  if (!ReadSetting(section, key, value)) return false;
  double d = strtod(value, nullptr);
  // Out-of-range or NaN texts saturate instead of invoking an undefined conversion.
  if (std::isnan(d)) d = 0.0;
  // The limits are applied while the value is still a double: "1e12" gives 2147483647, and "-3.9"
  // passes through and becomes -3.
  if (d > std::numeric_limits<int>::max()) d = std::numeric_limits<int>::max();
  if (d < std::numeric_limits<int>::min()) d = std::numeric_limits<int>::min();
  if (out) *out = static_cast<int>(d);
  return true;
}

bool ReadRecord(const char* section, const char* key, void* data, size_t size, const char* file) {
  if (!data || !file) return false;
  char path[kMaxFullPath];
  if (!FilePlacePath(FilePlace::Saves, file, path, sizeof path)) return false;
  // Two digits per byte plus two for the checksum: a 44-byte record needs exactly 90 characters.
  const size_t expected = size * 2 + 2;
  // One character more than expected, so a value that is too long is seen as such.
  char* text = new char[expected + 2];
  size_t length = IniReadString(path, section, key, text, expected + 2);
  bool ok = length == expected;
  unsigned char* bytes = static_cast<unsigned char*>(data);
  // The extra byte takes the decoded checksum, which the loop reads as entry number size and
  // leaves out of the sum.
  unsigned char* decoded = ok ? new unsigned char[size + 1] : nullptr;
  unsigned sum = 0;
  for (size_t i = 0; ok && i <= size; ++i) {
    unsigned value = 0;
    for (int d = 0; d < 2; ++d) {
      char c = text[i * 2 + d];
      unsigned digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
      else {
        ok = false;
        break;
      }
      value = value * 16 + digit;
    }
    if (!ok) break;
    decoded[i] = static_cast<unsigned char>(value);
    if (i < size) sum += value;
  }
  // Only the low eight bits of the sum are stored: bytes FF 02 add up to 0x101, so the text
  // "FF0201" passes.
  if (ok && (sum & 0xFF) != decoded[size]) ok = false;
  // The caller's block changes only when the whole record is good.
  if (ok && size > 0) memcpy(bytes, decoded, size);
  delete[] decoded;
  delete[] text;
  return ok;
}

// Writes the form ReadRecord accepts: the bytes in order, high digit first, then the low byte of
// their sum. False means that the arguments were null, the path could not be built or the write
// failed.
bool WriteRecord(const char* section, const char* key, const void* data, size_t size, const char* file) {
  if (!data || !file) return false;
  static const char kHex[] = "0123456789ABCDEF";
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  char* text = new char[size * 2 + 3];
  unsigned sum = 0;
  for (size_t i = 0; i < size; ++i) {
    text[i * 2] = kHex[bytes[i] >> 4];
    text[i * 2 + 1] = kHex[bytes[i] & 15];
    sum += bytes[i];
  }
  text[size * 2] = kHex[(sum >> 4) & 15];
  text[size * 2 + 1] = kHex[sum & 15];
  text[size * 2 + 2] = '\0';
  char path[kMaxFullPath];
  bool ok =
      FilePlacePath(FilePlace::Saves, file, path, sizeof path) && IniWriteString(path, section, key, text);
  delete[] text;
  return ok;
}

const char* GetLanguageText(const char* key) {
  if (g_LanguageName[0] == '\0') LogMessage("Warning: language not defined in 'config.ini'", 0);
  // Cleared first, so that a failed path gives an empty text and not the result of an earlier
  // lookup.
  s_result[0] = '\0';
  if (IniDocument* doc = s_language.Get()) doc->Get(g_LanguageName, key, s_result, kSettingTextSize);
  return s_result;
}

int GetLanguageNames(char* out, size_t outSize) {
  if (out == nullptr || outSize < 2) return 0;
  out[0] = out[1] = '\0';
  IniDocument* doc = s_language.Get();
  return doc ? doc->SectionNames(out, outSize) : 0;
}

bool SetLanguageName(const char* name) {
  if (name == nullptr || name[0] == '\0' || strlen(name) >= sizeof g_LanguageName) return false;
  memmove(g_LanguageName, name, strlen(name) + 1);
  WriteSetting("LANGUAGE", "Name", g_LanguageName);
  return true;
}
