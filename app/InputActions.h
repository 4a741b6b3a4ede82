// The player's actions from the window's messages: keys and pad buttons
// through the key-binding table, as presses (edges, so a tap between two
// frames counts) and as held actions, and the left stick as analogue steering
// with a dead zone. The game reads the result through its host; the front end
// reads pad buttons as the keys it knows (the d-pad and the left stick move,
// A confirms, B goes back). Main thread only.
#pragma once

#include <cstdint>

#include "game/GameInput.h"

constexpr float kStickDeadZone = 0.25f;  // of the stick's travel, ignored around the centre

extern GameInput g_GameInput;

// One window message (any screen): key downs and ups, pad axes, the focus going away.
void InputMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
// The bindings changed: held actions are worked out again and the mouse buttons' actions set.
void RefreshInputBindings();
// Nothing held, nothing pressed, the stick centred (the focus went away).
void ReleaseAllInput();
// Presses made on another screen do not carry into the game; called as the game screen shows.
void ClearInputPresses();
// The raw input behind the actions: the codes held (a bit per virtual-key code) and the left stick.
struct RawInputState {
  uint32_t keysDown[8] = {};
  int32_t stickX = 0, stickY = 0;
};
[[nodiscard]] RawInputState CurrentRawInput();
// Puts the raw input back and works the held actions and the steering out from it.
void RestoreRawInput(const RawInputState& state);
// Steering share of a stick value: 0 inside the dead zone, rising to +-1 at the end of its travel.
[[nodiscard]] float StickShare(int value);
// The front end's key for a pad button (VK_UP, VK_RETURN, VK_ESCAPE, ...), or 0 when it has none.
// In the pause menu Start resumes, as it paused.
[[nodiscard]] int FrontEndPadKey(int padKey, bool pauseMenu);
