// The key-binding table: for every action of the game (steering four ways,
// gun or plasma, rockets, bombs, zoom, camera, pause) two keys, a mouse
// button and two pad buttons, all as virtual-key codes (0 for none). It is
// read from config.ini at start, applied in play (app/InputActions) and
// changed on the Controls screen, which saves it at once.
//
// config.ini keeps the table under CONTROLS: each action's first key as
// "<translated label>=<code>", as it always was, and the other slots as
// "<label> (2)", "<label> (mouse)", "<label> (pad)" and "<label> (pad 2)";
// "BindingsVersion" marks a file written with all five. A file without the
// mark holds only the old one-key table, whose entries still at the old
// defaults take today's defaults (zoom in moved off A, which WASD uses).
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/GameInput.h"

constexpr int kKeyBindingCount = kGameActionCount;
constexpr int kKeyLabelSize = 256;  // label text, terminator included
constexpr int kKeyNameSize = 32;    // a key's shown name, terminator included

// The code slots of a binding, in the columns of the Controls screen.
enum BindingSlot : int {
  BIND_KEY = 0,
  BIND_KEY2 = 1,
  BIND_MOUSE = 2,
  BIND_PAD = 3,
  BIND_PAD2 = 4,
  kBindingSlots = 5,
};

// What kind of device a code belongs to.
enum CodeKind : int { CODE_NONE = 0, CODE_KEY, CODE_MOUSE, CODE_PAD };

struct KeyBinding {
  char label[kKeyLabelSize];      // translated label (not the English key)
  uint16_t codes[kBindingSlots];  // Windows virtual-key codes, 0 for none
};

extern KeyBinding g_keyBindings[kKeyBindingCount];
extern int g_keyBindingCount;

// Fills the table with the translated labels and the default codes.
void ResetKeyBindings();
// The labels in the language in force again, every code kept (the language changed; save after).
void RelabelKeyBindings();
// Reads the table back from config.ini over the defaults; a value that is no code of its slot's kind
// is logged and leaves the default.
void LoadKeyBindings();
// Writes every entry's five slots in table order, and the version mark.
void SaveKeyBindings();

[[nodiscard]] CodeKind KindOfCode(int code);
[[nodiscard]] CodeKind KindOfSlot(int slot);
// Codes the program keeps for itself (the frame-rate line, full screen, screenshots, the pad's cancel):
// no action may take them.
[[nodiscard]] bool IsReservedCode(int code);
// The name a player reads for a code ("Ctrl", "W", "Left button", "RT"); "" for 0.
void CodeName(int code, char* out, size_t outSize);

// What a rebinding did.
enum RebindStatus : int {
  REBIND_SET = 0,  // the slot holds the code now
  REBIND_SAME,     // it held it already
  REBIND_SWAPPED,  // another slot had the code; it got this slot's old code
  REBIND_MOVED,    // another slot had the code; this slot was empty, so that one is empty now
  REBIND_REFUSED,  // reserved, or not a code of the slot's kind: nothing changed
};
struct RebindResult {
  RebindStatus status = REBIND_REFUSED;
  int otherAction = -1;  // the action whose slot had the code (SWAPPED, MOVED)
  int otherSlot = -1;
};
// Puts code into an action's slot; a code already bound elsewhere is swapped, so no code acts twice.
RebindResult Rebind(int action, int slot, int code);
// Empties a slot.
void ClearBinding(int action, int slot);
