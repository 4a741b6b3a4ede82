#include "game/GameInput.h"

#include <algorithm>
#include <cmath>

namespace {

bool Valid(int action) {
  return action >= 0 && action < kGameActionCount;
}

float Clamped(float v) {
  // A NaN would pass through std::clamp, so it becomes no steering.
  return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

void GameInput::SetHeld(int action, bool held) {
  if (!Valid(action)) return;
  // Only the change from up to down latches, so repeated key-down messages add no press.
  if (held && !held_[action]) pressed_[action] = true;
  held_[action] = held;
}

bool GameInput::Held(int action) const {
  return Valid(action) && held_[action];
}

bool GameInput::Active(int action) const {
  return Valid(action) && (held_[action] || pressed_[action]);
}

void GameInput::TakePresses() {
  for (bool& p : pressed_) p = false;
}

void GameInput::Clear() {
  for (int a = 0; a < kGameActionCount; ++a) held_[a] = pressed_[a] = false;
  lateral_ = forward_ = 0.0f;
}

uint32_t GameInput::HeldMask() const {
  uint32_t mask = 0;
  for (int a = 0; a < kGameActionCount; ++a)
    if (held_[a]) mask |= 1u << a;
  return mask;
}

uint32_t GameInput::PressedMask() const {
  uint32_t mask = 0;
  for (int a = 0; a < kGameActionCount; ++a)
    if (pressed_[a]) mask |= 1u << a;
  return mask;
}

void GameInput::SetMasks(uint32_t held, uint32_t pressed) {
  for (int a = 0; a < kGameActionCount; ++a) {
    held_[a] = (held >> a) & 1u;
    pressed_[a] = (pressed >> a) & 1u;
  }
}

void GameInput::SetSteering(float lateral, float forward) {
  lateral_ = Clamped(lateral);
  forward_ = Clamped(forward);
}

void GameInput::SetMouseAction(int button, int action) {
  if (button < 0 || button >= kInputMouseButtons) return;
  mouseAction_[button] = Valid(action) ? action : -1;
}

int GameInput::MouseAction(int button) const {
  return button >= 0 && button < kInputMouseButtons ? mouseAction_[button] : -1;
}
