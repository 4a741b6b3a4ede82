#include "app/KeyBindings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "platform/Window.h"

KeyBinding g_keyBindings[kKeyBindingCount];
int g_keyBindingCount = 0;

namespace {

constexpr const char* kSection = "CONTROLS";
constexpr const char* kVersionKey = "BindingsVersion";
constexpr int kVersion = 2;

struct DefaultBinding {
  const char* englishLabel;  // language key
  uint16_t codes[kBindingSlots];
  uint16_t oldKey;  // the one key of the table before there were five slots (0: no entry then)
};

// Arrows and WASD steer, the mouse and the pad fire; the left stick steers without a binding.
constexpr DefaultBinding kDefaultBindings[kKeyBindingCount] = {
    {"Left", {VK_LEFT, 'A', 0, VK_GAMEPAD_DPAD_LEFT, 0}, 37},
    {"Right", {VK_RIGHT, 'D', 0, VK_GAMEPAD_DPAD_RIGHT, 0}, 39},
    {"Forward", {VK_UP, 'W', 0, VK_GAMEPAD_DPAD_UP, 0}, 38},
    {"Backward", {VK_DOWN, 'S', 0, VK_GAMEPAD_DPAD_DOWN, 0}, 40},
    {"Primary", {VK_CONTROL, 0, VK_LBUTTON, VK_GAMEPAD_A, VK_GAMEPAD_RIGHT_TRIGGER}, 17},
    {"Secondary", {VK_SHIFT, 0, VK_RBUTTON, VK_GAMEPAD_B, VK_GAMEPAD_RIGHT_SHOULDER}, 16},
    {"Bomb", {VK_SPACE, 0, VK_MBUTTON, VK_GAMEPAD_X, VK_GAMEPAD_LEFT_SHOULDER}, 32},
    {"Zoom in", {'Q', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_UP, 0}, 65},
    {"Zoom out", {'Z', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN, 0}, 90},
    {"Camera left", {'X', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT, 0}, 88},
    {"Camera right", {'C', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT, 0}, 67},
    {"Pause game", {VK_ESCAPE, 'P', 0, VK_GAMEPAD_MENU, 0}, 0},
};

// The config.ini key of a slot: the label itself for the first key, a suffix for the others.
void SlotKey(const KeyBinding& b, int slot, char* out, size_t outSize) {
  static const char* const kSuffix[kBindingSlots] = {"", " (2)", " (mouse)", " (pad)", " (pad 2)"};
  const size_t n = strnlen(b.label, sizeof b.label);
  snprintf(out, outSize, "%.*s%s", static_cast<int>(n), b.label, kSuffix[slot]);
}

// The stored value of a slot as a code: false (logged) when it is no number or no code of the slot's kind.
bool ParseCode(const char* key, const char* text, int slot, uint16_t* out) {
  errno = 0;
  char* end = nullptr;
  const long v = strtol(text, &end, 10);
  const bool number = end != text && *end == '\0' && errno == 0;
  if (number && (v == 0 || (v > 0 && v < kVirtualKeyCount && KindOfCode(int(v)) == KindOfSlot(slot)))) {
    *out = static_cast<uint16_t>(v);
    return true;
  }
  LogMessagef(0, "WARNING: CONTROLS/%s = '%s' is no code for it, the default stays", key, text);
  return false;
}

struct KeyNameEntry {
  int code;
  const char* name;
};

constexpr KeyNameEntry kKeyNames[] = {
    {VK_LBUTTON, "Left button"},
    {VK_RBUTTON, "Right button"},
    {VK_MBUTTON, "Middle button"},
    {VK_BACK, "Backspace"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_SHIFT, "Shift"},
    {VK_CONTROL, "Ctrl"},
    {VK_MENU, "Alt"},
    {VK_PAUSE, "Pause"},
    {VK_CAPITAL, "Caps Lock"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "Page Up"},
    {VK_NEXT, "Page Down"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_SNAPSHOT, "Print"},
    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},
    {VK_LWIN, "Left Win"},
    {VK_RWIN, "Right Win"},
    {VK_APPS, "Menu"},
    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num ."},
    {VK_DIVIDE, "Num /"},
    {VK_NUMLOCK, "Num Lock"},
    {VK_SCROLL, "Scroll Lock"},
    {VK_LSHIFT, "Left Shift"},
    {VK_RSHIFT, "Right Shift"},
    {VK_LCONTROL, "Left Ctrl"},
    {VK_RCONTROL, "Right Ctrl"},
    {VK_LMENU, "Left Alt"},
    {VK_RMENU, "Right Alt"},
    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},
    {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},
    {VK_OEM_2, "/"},
    {VK_OEM_3, "`"},
    {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},
    {VK_OEM_7, "'"},
    {VK_GAMEPAD_A, "A"},
    {VK_GAMEPAD_B, "B"},
    {VK_GAMEPAD_X, "X"},
    {VK_GAMEPAD_Y, "Y"},
    {VK_GAMEPAD_RIGHT_SHOULDER, "RB"},
    {VK_GAMEPAD_LEFT_SHOULDER, "LB"},
    {VK_GAMEPAD_LEFT_TRIGGER, "LT"},
    {VK_GAMEPAD_RIGHT_TRIGGER, "RT"},
    {VK_GAMEPAD_DPAD_UP, "D-pad up"},
    {VK_GAMEPAD_DPAD_DOWN, "D-pad down"},
    {VK_GAMEPAD_DPAD_LEFT, "D-pad left"},
    {VK_GAMEPAD_DPAD_RIGHT, "D-pad right"},
    {VK_GAMEPAD_MENU, "Start"},
    {VK_GAMEPAD_VIEW, "Back"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON, "L3"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON, "R3"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_UP, "LS up"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, "LS down"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT, "LS right"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, "LS left"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_UP, "RS up"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN, "RS down"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT, "RS right"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT, "RS left"},
};

// Action i's label: the translation of its English label in the language in force.
void SetLabel(int i) {
  snprintf(g_keyBindings[i].label, sizeof g_keyBindings[i].label, "%s",
           GetLanguageText(kDefaultBindings[i].englishLabel));
}

bool ValidAction(int action) {
  return action >= 0 && action < g_keyBindingCount;
}

bool ValidSlot(int slot) {
  return slot >= 0 && slot < kBindingSlots;
}

}  // namespace

void ResetKeyBindings() {
  g_keyBindingCount = kKeyBindingCount;
  for (int i = 0; i < kKeyBindingCount; ++i) {
    SetLabel(i);
    for (int s = 0; s < kBindingSlots; ++s) g_keyBindings[i].codes[s] = kDefaultBindings[i].codes[s];
  }
}

void RelabelKeyBindings() {
  for (int i = 0; i < g_keyBindingCount && i < kKeyBindingCount; ++i) SetLabel(i);
}

void LoadKeyBindings() {
  ResetKeyBindings();
  int version = 0;
  const bool oldTable = !ReadSettingInt(kSection, kVersionKey, &version) || version < kVersion;
  for (int i = 0; i < g_keyBindingCount; ++i) {
    KeyBinding& b = g_keyBindings[i];
    for (int s = 0; s < kBindingSlots; ++s) {
      char key[kKeyLabelSize + 16];
      char text[kSettingTextSize];
      SlotKey(b, s, key, sizeof key);
      if (!ReadSetting(kSection, key, text)) continue;
      uint16_t code = 0;
      if (!ParseCode(key, text, s, &code)) continue;
      // The old table was written whole whenever the options were left, defaults and all.
      if (oldTable && s == BIND_KEY && code == kDefaultBindings[i].oldKey) continue;
      b.codes[s] = code;
    }
  }
}

void SaveKeyBindings() {
  for (int i = 0; i < g_keyBindingCount; ++i) {
    for (int s = 0; s < kBindingSlots; ++s) {
      char key[kKeyLabelSize + 16];
      char value[32];
      SlotKey(g_keyBindings[i], s, key, sizeof key);
      snprintf(value, sizeof value, "%ld", static_cast<long>(g_keyBindings[i].codes[s]));
      WriteSetting(kSection, key, value);
    }
  }
  char version[16];
  snprintf(version, sizeof version, "%d", kVersion);
  WriteSetting(kSection, kVersionKey, version);
}

CodeKind KindOfCode(int code) {
  if (code <= 0 || code >= kVirtualKeyCount) return CODE_NONE;
  if (code == VK_LBUTTON || code == VK_RBUTTON || code == VK_MBUTTON) return CODE_MOUSE;
  if (IsGamepadKey(code)) return CODE_PAD;
  return CODE_KEY;
}

CodeKind KindOfSlot(int slot) {
  switch (slot) {
    case BIND_KEY:
    case BIND_KEY2:
      return CODE_KEY;
    case BIND_MOUSE:
      return CODE_MOUSE;
    case BIND_PAD:
    case BIND_PAD2:
      return CODE_PAD;
    default:
      return CODE_NONE;
  }
}

bool IsReservedCode(int code) {
  switch (code) {
    case VK_F1:       // the frame-rate line
    case VK_F1 + 10:  // F11: full screen
    case VK_F12:      // screenshot
    case VK_SNAPSHOT:
    case VK_LWIN:
    case VK_RWIN:
    case VK_GAMEPAD_VIEW:  // cancels a pad rebinding
      return true;
    default:
      return false;
  }
}

void CodeName(int code, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  if (code <= 0) return;
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
    snprintf(out, outSize, "%c", static_cast<char>(code));
    return;
  }
  if (code >= VK_NUMPAD0 && code <= VK_NUMPAD0 + 9) {
    snprintf(out, outSize, "Num %d", code - VK_NUMPAD0);
    return;
  }
  if (code >= VK_F1 && code <= VK_F12) {
    snprintf(out, outSize, "F%d", code - VK_F1 + 1);
    return;
  }
  for (const KeyNameEntry& e : kKeyNames)
    if (e.code == code) {
      // The player's language may name the key its own way ("key.Ctrl" = "Strg").
      char key[kKeyNameSize + 8];
      snprintf(key, sizeof key, "key.%s", e.name);
      const char* translated = GetLanguageText(key);
      snprintf(out, outSize, "%s", translated[0] != '\0' ? translated : e.name);
      return;
    }
  snprintf(out, outSize, "Key %d", code);
}

RebindResult Rebind(int action, int slot, int code) {
  RebindResult r;
  if (!ValidAction(action) || !ValidSlot(slot) || IsReservedCode(code) ||
      KindOfCode(code) != KindOfSlot(slot))
    return r;
  uint16_t& here = g_keyBindings[action].codes[slot];
  if (here == code) {
    r.status = REBIND_SAME;
    return r;
  }
  r.status = REBIND_SET;
  for (int a = 0; a < g_keyBindingCount && r.otherAction < 0; ++a)
    for (int s = 0; s < kBindingSlots; ++s)
      if (g_keyBindings[a].codes[s] == code) {
        // Same kind of slot, so the old code fits there.
        g_keyBindings[a].codes[s] = here;
        r.status = here != 0 ? REBIND_SWAPPED : REBIND_MOVED;
        r.otherAction = a;
        r.otherSlot = s;
        break;
      }
  here = static_cast<uint16_t>(code);
  return r;
}

void ClearBinding(int action, int slot) {
  if (ValidAction(action) && ValidSlot(slot)) g_keyBindings[action].codes[slot] = 0;
}
