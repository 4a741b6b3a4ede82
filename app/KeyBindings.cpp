/*
 * Fills the shared binding table from a constant list and writes its entries out as settings keyed
 * by translated label. The count starts at zero and ResetKeyBindings raises it, so saving before
 * the table is filled writes nothing.
 */
#include "app/KeyBindings.h"

#include <cstdio>
#include <cstring>

#include "foundation/Settings.h"

KeyBinding g_keyBindings[kKeyBindingCount];
int g_keyBindingCount = 0;

namespace {

struct DefaultBinding {
  const char* englishLabel;  // language key
  uint16_t code;
};

constexpr DefaultBinding kDefaultBindings[kKeyBindingCount] = {
    {"Left", 37},     {"Right", 39},       {"Forward", 38},      {"Backward", 40},
    {"Primary", 17},  {"Secondary", 16},   {"Bomb", 32},         {"Zoom in", 65},
    {"Zoom out", 90}, {"Camera left", 88}, {"Camera right", 67},
};

}  // namespace

void ResetKeyBindings() {
  g_keyBindingCount = kKeyBindingCount;
  for (int i = 0; i < kKeyBindingCount; ++i) {
    // A translation longer than the label array is cut to fit and still terminated.
    snprintf(g_keyBindings[i].label, sizeof g_keyBindings[i].label, "%s",
             GetLanguageText(kDefaultBindings[i].englishLabel));
    g_keyBindings[i].code = kDefaultBindings[i].code;
  }
}

void SaveKeyBindings() {
  for (int i = 0; i < g_keyBindingCount; ++i) {
    char value[32];
    snprintf(value, sizeof value, "%ld", static_cast<long>(g_keyBindings[i].code));
    WriteSetting("CONTROLS", g_keyBindings[i].label, value);
  }
}
