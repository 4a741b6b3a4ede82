#include "app/InputActions.h"

#include <cmath>

#include "app/KeyBindings.h"
#include "platform/Window.h"

GameInput g_GameInput;

namespace {

bool s_down[kVirtualKeyCount] = {};  // codes held, from the key messages
int s_stickX = 0, s_stickY = 0;      // left stick, raw

bool IsRepeat(uint32_t message, intptr_t lParam) {
  // Windows sets bit 30 of a key-down's lParam when the key was already down.
  return message == WM_KEYDOWN && (lParam & (intptr_t(1) << 30)) != 0;
}

// Every action is worked out afresh from all its slots, so releasing one of two held keys bound to
// it keeps it held. Codes of 0 or below are skipped as empty.
void UpdateHeld() {
  for (int a = 0; a < g_keyBindingCount && a < kGameActionCount; ++a) {
    bool held = false;
    for (int s = 0; s < kBindingSlots && !held; ++s) {
      const int code = g_keyBindings[a].codes[s];
      held = KindOfSlot(s) != CODE_MOUSE && code > 0 && s_down[code];
    }
    g_GameInput.SetHeld(a, held);
  }
}

void UpdateSteering() {
  // Screen y grows downwards: pushing the stick away steers forward.
  g_GameInput.SetSteering(StickShare(s_stickX), -StickShare(s_stickY));
}

}  // namespace

float StickShare(int value) {
  const float v = float(value) / float(kPadAxisMax);
  const float magnitude = std::fabs(v);
  if (magnitude <= kStickDeadZone) return 0.0f;
  // Rescaled so that steering starts from 0 at the edge of the dead zone: half travel gives (0.5 -
  // 0.25) / 0.75, about 0.33.
  const float share = std::fmin((magnitude - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f);
  return v < 0.0f ? -share : share;
}

void InputMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // The range test keeps wParam inside s_down.
      if (wParam >= uintptr_t(kVirtualKeyCount) || IsRepeat(message, lParam)) return;
      s_down[wParam] = message == WM_KEYDOWN;
      UpdateHeld();
      break;
    }
    case WM_PADAXIS:
      if (wParam == uintptr_t(PAD_AXIS_LEFTX)) s_stickX = int(lParam);
      if (wParam == uintptr_t(PAD_AXIS_LEFTY)) s_stickY = int(lParam);
      UpdateSteering();
      break;
    case WM_KILLFOCUS:
      // No key-up arrives for what was held while another window has the focus.
      ReleaseAllInput();
      break;
    default:
      break;
  }
}

RawInputState CurrentRawInput() {
  RawInputState state;
  for (int k = 0; k < kVirtualKeyCount; ++k)
    if (s_down[k]) state.keysDown[k / 32] |= 1u << (k % 32);
  state.stickX = s_stickX;
  state.stickY = s_stickY;
  return state;
}

void RestoreRawInput(const RawInputState& state) {
  for (int k = 0; k < kVirtualKeyCount; ++k) s_down[k] = (state.keysDown[k / 32] >> (k % 32)) & 1u;
  s_stickX = state.stickX;
  s_stickY = state.stickY;
  UpdateHeld();
  UpdateSteering();
}

void ReleaseAllInput() {
  for (bool& d : s_down) d = false;
  s_stickX = s_stickY = 0;
  g_GameInput.Clear();
}

void RefreshInputBindings() {
  for (int b = 0; b < kInputMouseButtons; ++b) {
    static const int kButtons[kInputMouseButtons] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    // The first action in the table with this button wins; -1 means it has none.
    int action = -1;
    for (int a = 0; a < g_keyBindingCount && a < kGameActionCount && action < 0; ++a)
      if (g_keyBindings[a].codes[BIND_MOUSE] == kButtons[b]) action = a;
    g_GameInput.SetMouseAction(b, action);
  }
  UpdateHeld();
}

void ClearInputPresses() {
  // The returned presses are dropped; s_down is untouched, so keys still down stay recorded.
  g_GameInput.TakePresses();
}

int FrontEndPadKey(int padKey, bool pauseMenu) {
  switch (padKey) {
    case VK_GAMEPAD_DPAD_UP:
    case VK_GAMEPAD_LEFT_THUMBSTICK_UP:
      return VK_UP;
    case VK_GAMEPAD_DPAD_DOWN:
    case VK_GAMEPAD_LEFT_THUMBSTICK_DOWN:
      return VK_DOWN;
    case VK_GAMEPAD_DPAD_LEFT:
    case VK_GAMEPAD_LEFT_THUMBSTICK_LEFT:
      return VK_LEFT;
    case VK_GAMEPAD_DPAD_RIGHT:
    case VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT:
      return VK_RIGHT;
    case VK_GAMEPAD_A:
      return VK_RETURN;
    case VK_GAMEPAD_B:
    case VK_GAMEPAD_VIEW:
      return VK_ESCAPE;
    case VK_GAMEPAD_MENU:
      return pauseMenu ? VK_ESCAPE : VK_RETURN;
    default:
      return 0;
  }
}
