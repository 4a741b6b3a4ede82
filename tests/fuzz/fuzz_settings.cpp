// libFuzzer target for the settings store: every input is config.ini; each
// setting the game reads is read through every typed accessor, then a few are
// written and must read back as written, without disturbing the others.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/Settings.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

struct Setting {
  const char* section;
  const char* key;
};
constexpr Setting kSettings[] = {
    {"CONTROLS", "MouseSensitivity"}, {"GAMEPLAY", "Difficultly"},
    {"GAMEPLAY", "LastMission"},      {"LANGUAGE", "Name"},
    {"OPTIONS", "MusicVolume"},       {"OPTIONS", "SfxVolume"},
    {"VIDEO", "Brightness"},          {"VIDEO", "Mode"},
    {"CAMERA", "cam_dheight"},        {"CAMERA", "cam_range"},
    {"CAMERA", "scene_max_dz"},       {"CAMERA", "scene_min_dz"},
};
constexpr size_t kCount = sizeof kSettings / sizeof kSettings[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.Write("config.ini", data, size);

  std::string before[kCount];
  for (size_t i = 0; i < kCount; ++i) {
    const Setting& s = kSettings[i];
    char text[kSettingTextSize];
    const bool present = ReadSetting(s.section, s.key, text);
    FUZZ_CHECK(strlen(text) < size_t(kSettingTextSize));
    before[i] = GetSettingText(s.section, s.key);
    FUZZ_CHECK(before[i] == text);
    (void)GetSettingFloat(s.section, s.key);
    float f = 0;
    FUZZ_CHECK(ReadSettingFloat(s.section, s.key, &f) == present);
    int n = 0;
    FUZZ_CHECK(ReadSettingInt(s.section, s.key, &n) == present);
  }

  // Writes of the kinds the game makes: a number, a mode text, a language name.
  const size_t written[] = {2, 7, 3};
  const char* values[] = {"7", "1024 x 768 - 32 bit", "ENGLISH"};
  const size_t pick = size % 3;
  if (!WriteSetting(kSettings[written[pick]].section, kSettings[written[pick]].key, values[pick])) return 0;
  for (size_t i = 0; i < kCount; ++i) {
    const std::string now = GetSettingText(kSettings[i].section, kSettings[i].key);
    FUZZ_CHECK(now == (i == written[pick] ? std::string(values[pick]) : before[i]));
  }
  return 0;
}
