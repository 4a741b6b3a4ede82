// The key-binding table the options screen shows and saves. Gameplay polls
// its keys directly; the table is reset to the defaults every time the
// options screen opens and is only ever written to config.ini, never read.
#pragma once

#include <cstdint>

constexpr int kKeyBindingCount = 11;
constexpr int kKeyLabelSize = 256;  // label text, terminator included

struct KeyBinding {
  char label[kKeyLabelSize];  // translated label (not the English key)
  uint16_t code;              // Windows virtual-key code
};

extern KeyBinding g_keyBindings[kKeyBindingCount];
extern int g_keyBindingCount;

// Fills the table with the translated labels and the default keys.
void ResetKeyBindings();
// Writes every entry as CONTROLS/<label> = <code> in table order.
void SaveKeyBindings();
