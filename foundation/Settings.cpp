#include "foundation/Settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "platform/Files.h"

char g_LanguageName[256] = "";

namespace {

constexpr const char* kConfigFile = "config.ini";
constexpr const char* kLanguageFile = "language.ini";

char s_result[kSettingTextSize];  // the shared result buffer
const char kEmpty[] = "";

}  // namespace

void BuildDataPath(const char* file, char* out, size_t outSize) {
  char dir[kMaxPath * 4];
  if (!GetCurrentDir(dir, sizeof dir)) dir[0] = '\0';
  snprintf(out, outSize, "%s%s%s", dir, "\\", file ? file : "");
}

bool ReadSetting(const char* section, const char* key, char* out) {
  char path[kMaxPath * 4];
  BuildDataPath(kConfigFile, path, sizeof path);
  return IniReadString(path, section, key, out, kSettingTextSize) != 0;
}

bool WriteSetting(const char* section, const char* key, const char* value) {
  char path[kMaxPath * 4];
  BuildDataPath(kConfigFile, path, sizeof path);
  return IniWriteString(path, section, key, value);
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

bool ReadSettingInt(const char* section, const char* key, int* out) {
  char value[kSettingTextSize];
  if (!ReadSetting(section, key, value)) return false;
  double d = strtod(value, nullptr);
  // Out-of-range or NaN texts saturate instead of invoking an undefined conversion.
  if (std::isnan(d)) d = 0.0;
  if (d > std::numeric_limits<int>::max()) d = std::numeric_limits<int>::max();
  if (d < std::numeric_limits<int>::min()) d = std::numeric_limits<int>::min();
  if (out) *out = static_cast<int>(d);
  return true;
}

bool ReadRecord(const char* section, const char* key, void* data, size_t size, const char* file) {
  if (!data || !file) return false;
  char path[kMaxPath * 4];
  BuildDataPath(file, path, sizeof path);
  const size_t expected = size * 2 + 2;
  // One character more than expected, so a value that is too long is seen as such.
  char* text = new char[expected + 2];
  size_t length = IniReadString(path, section, key, text, expected + 2);
  bool ok = length == expected;
  unsigned char* bytes = static_cast<unsigned char*>(data);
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
  if (ok && (sum & 0xFF) != decoded[size]) ok = false;
  // The caller's block changes only when the whole record is good.
  if (ok && size > 0) memcpy(bytes, decoded, size);
  delete[] decoded;
  delete[] text;
  return ok;
}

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
  char path[kMaxPath * 4];
  BuildDataPath(file, path, sizeof path);
  bool ok = IniWriteString(path, section, key, text);
  delete[] text;
  return ok;
}

const char* GetLanguageText(const char* key) {
  char path[kMaxPath * 4];
  BuildDataPath(kLanguageFile, path, sizeof path);
  if (g_LanguageName[0] == '\0') LogMessage("Warning: language not defined in 'config.ini'", 0);
  IniReadString(path, g_LanguageName, key, s_result, kSettingTextSize);
  return s_result;
}
