// libFuzzer target for the text lookup of language.ini: every input is the
// language file; the language is its first section (or the shipped one) and
// the texts the game asks for are looked up in it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/Settings.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

constexpr const char* kKeys[] = {
    "SymbolList",
    "SYMBOLS_IN_ROW",
    "Line01_Width",
    "menu.start",
    "Click to continue",
    "PAUSE",
    "(Your game will be saved)",
    "Mission",
    "Score",
    "Statistics(Header)",
    "Back",
    "Game Complete",
    "",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.WriteLanguage(data, size);
  for (const char* key : kKeys) {
    const char* text = GetLanguageText(key);
    FUZZ_CHECK(text != nullptr && strlen(text) < size_t(kSettingTextSize));
    // A text is a key again when the game prints it; the lookup must take its own result.
    char copy[kSettingTextSize];
    snprintf(copy, sizeof copy, "%s", text);
    FUZZ_CHECK(strlen(GetLanguageText(copy)) < size_t(kSettingTextSize));
  }
  return 0;
}
