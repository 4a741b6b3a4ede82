// What the player asks of the game: the actions of the key-binding table,
// each held or pressed, and the analogue steering of a pad's stick. The shell
// fills it from the window's messages as they arrive, so a press shorter than
// a frame is still seen by the next frame; the game reads it once a frame and
// then takes the presses. Main thread only.
#pragma once

#include <cstdint>

// The actions, in the order of the key-binding table.
enum GameAction : int {
  ACTION_LEFT = 0,
  ACTION_RIGHT = 1,
  ACTION_FORWARD = 2,
  ACTION_BACKWARD = 3,
  ACTION_PRIMARY = 4,    // gun or plasma
  ACTION_SECONDARY = 5,  // rockets
  ACTION_BOMB = 6,
  ACTION_ZOOM_IN = 7,
  ACTION_ZOOM_OUT = 8,
  ACTION_CAMERA_LEFT = 9,
  ACTION_CAMERA_RIGHT = 10,
  ACTION_PAUSE = 11,
  kGameActionCount = 12,
};
constexpr int kInputMouseButtons = 3;  // left, right, middle

class GameInput {
 public:
  // The action is now held (or let go); going down also counts as a press.
  void SetHeld(int action, bool held);
  [[nodiscard]] bool Held(int action) const;
  // Held now, or pressed since the game last took the presses.
  [[nodiscard]] bool Active(int action) const;
  // The game has read its frame: the presses are spent (what is held stays held).
  void TakePresses();
  // Nothing held, nothing pressed, no steering.
  void Clear();
  // What is held and what is pressed, a bit per action (a recording starts from them).
  [[nodiscard]] uint32_t HeldMask() const;
  [[nodiscard]] uint32_t PressedMask() const;
  void SetMasks(uint32_t held, uint32_t pressed);

  // Analogue steering from -1 to 1, dead zone already taken off: right and forward are positive.
  void SetSteering(float lateral, float forward);
  [[nodiscard]] float Lateral() const { return lateral_; }
  [[nodiscard]] float Forward() const { return forward_; }

  // The action a mouse button (0 left, 1 right, 2 middle) is bound to, -1 for none; the game reads
  // the buttons from its buffered mouse.
  void SetMouseAction(int button, int action);
  [[nodiscard]] int MouseAction(int button) const;

 private:
  bool held_[kGameActionCount] = {};
  bool pressed_[kGameActionCount] = {};
  float lateral_ = 0.0f, forward_ = 0.0f;
  int mouseAction_[kInputMouseButtons] = {ACTION_PRIMARY, ACTION_SECONDARY, ACTION_BOMB};
};
