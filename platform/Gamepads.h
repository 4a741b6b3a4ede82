// The window's game controllers (inside platform/ only): every pad SDL's
// game-controller layer knows, opened as it is plugged in and closed as it is
// pulled out, its buttons turned into key messages with the gamepad
// virtual-key codes, its sticks and triggers into axis messages, and the
// stick directions and triggers also into key messages once they pass half
// way (released below a third, so a resting stick does not chatter). With
// several pads a code is held while any pad holds it. Main thread only.
#pragma once

#include <cstdint>

// Where the pads' input goes: the window's message queue and key state.
class PadInputSink {
 public:
  virtual ~PadInputSink() = default;
  virtual void PostPadMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  virtual void SetPadKey(int virtualKey, bool down) = 0;
};

class Gamepads {
 public:
  static constexpr int kMaxPads = 4;

  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes a reference on SDL's game-controller subsystem; false (logged) when it does not start.
  bool Start();
  // Closes every pad and drops the reference.
  void Stop();
  // Handles one SDL event (an SDL_Event); true when it was a controller event.
  bool HandleEvent(const void* sdlEvent, PadInputSink* sink);
  // Forgets what the pads hold without messages (the window lost the focus and cleared its keys).
  void ForgetHeld();
  // Current value of an axis (PAD_AXIS_*): the largest in magnitude over the open pads.
  [[nodiscard]] int16_t Axis(int axis) const;
  [[nodiscard]] int Count() const;
  // Asks every open pad to rumble; true when at least one could.
  bool Rumble(float strength, uint32_t durationMs);

 private:
  struct Pad;
  void Open(int deviceIndex, PadInputSink* sink);
  void Close(int32_t instance, PadInputSink* sink);
  Pad* Find(int32_t instance);
  void SetHeld(Pad* pad, int virtualKey, bool down, PadInputSink* sink);
  void AxisMoved(Pad* pad, int axis, int16_t value, PadInputSink* sink);

  Pad* pads_;
  uint8_t holders_[256] = {};  // how many pads hold each virtual key
  bool started_ = false;
};
