/*
 * Turns SDL controller events into key and axis messages for a sink, merging up to kMaxPads
 * controllers into one set of keys. HandleEvent finds the pad by its instance id and passes
 * buttons to SetHeld and sticks or triggers to AxisMoved, which itself calls SetHeld once a
 * direction is pushed far enough. SetHeld keeps each pad's held flags and the shared holders_
 * counts in step, so these must change together. The functions at the end drive a virtual SDL
 * joystick with its own subsystem reference, whose input arrives through the same events as that
 * of a real pad.
 */
#include "platform/Gamepads.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/LogSink.h"
#include "platform/Window.h"

namespace {

// Between the two limits the previous state is kept, so the release limit must stay below the
// press limit.
constexpr int16_t kPressAt = kPadAxisMax / 2;  // a stick direction or trigger counts as pressed
constexpr int16_t kReleaseBelow = kPadAxisMax / 3;

int ButtonKey(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return VK_GAMEPAD_A;
    case SDL_CONTROLLER_BUTTON_B:
      return VK_GAMEPAD_B;
    case SDL_CONTROLLER_BUTTON_X:
      return VK_GAMEPAD_X;
    case SDL_CONTROLLER_BUTTON_Y:
      return VK_GAMEPAD_Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return VK_GAMEPAD_VIEW;
    case SDL_CONTROLLER_BUTTON_START:
      return VK_GAMEPAD_MENU;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return VK_GAMEPAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return VK_GAMEPAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return VK_GAMEPAD_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return VK_GAMEPAD_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return VK_GAMEPAD_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return VK_GAMEPAD_DPAD_RIGHT;
    default:
      return 0;  // the guide button and the extra paddles have no code
  }
}

// Searches ButtonKey backwards, so the button mapping is written down only once; -1 when no button
// has the code.
int SdlButton(int vk) {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (ButtonKey(b) == vk) return b;
  return -1;
}

int AxisOf(int sdlAxis) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PAD_AXIS_LEFTX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PAD_AXIS_LEFTY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return PAD_AXIS_RIGHTX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return PAD_AXIS_RIGHTY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return PAD_AXIS_TRIGGERLEFT;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return PAD_AXIS_TRIGGERRIGHT;
    default:
      return -1;
  }
}

// The codes an axis drives as buttons: its negative and positive direction (0 for none).
struct AxisKeys {
  int negative, positive;
};
AxisKeys KeysOfAxis(int axis) {
  switch (axis) {
    case PAD_AXIS_LEFTX:
      return {VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT};
    case PAD_AXIS_LEFTY:
      return {VK_GAMEPAD_LEFT_THUMBSTICK_UP, VK_GAMEPAD_LEFT_THUMBSTICK_DOWN};
    case PAD_AXIS_RIGHTX:
      return {VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT, VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT};
    case PAD_AXIS_RIGHTY:
      return {VK_GAMEPAD_RIGHT_THUMBSTICK_UP, VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN};
    case PAD_AXIS_TRIGGERLEFT:
      return {0, VK_GAMEPAD_LEFT_TRIGGER};
    case PAD_AXIS_TRIGGERRIGHT:
      return {0, VK_GAMEPAD_RIGHT_TRIGGER};
    default:
      return {0, 0};
  }
}

}  // namespace

// A null controller marks a free slot. held is indexed by virtual-key code and covers buttons as
// well as stick directions and triggers.
struct Gamepads::Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID instance = -1;
  bool held[256] = {};
  int16_t axes[kPadAxisCount] = {};
};

Gamepads::Gamepads() : pads_(new Pad[kMaxPads]) {}

// Stop still needs the pad array to close the controllers, so it comes before the delete.
Gamepads::~Gamepads() {
  Stop();
  delete[] pads_;
}

bool Gamepads::Start() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    PlatformLogf("Gamepads: SDL game-controller start FAILED: %s", SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

// Sends no release messages, unlike Close; held keys and counts are simply dropped.
void Gamepads::Stop() {
  if (!started_) return;
  for (int i = 0; i < kMaxPads; ++i) {
    if (pads_[i].controller) SDL_GameControllerClose(pads_[i].controller);
    pads_[i] = Pad();
  }
  for (uint8_t& h : holders_) h = 0;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

// The controller test is needed because a free slot still has an instance value, -1.
Gamepads::Pad* Gamepads::Find(int32_t instance) {
  for (int i = 0; i < kMaxPads; ++i)
    if (pads_[i].controller && pads_[i].instance == instance) return &pads_[i];
  return nullptr;
}

void Gamepads::Open(int deviceIndex, PadInputSink* sink) {
  // An added event carries a device index, which shifts as pads come and go; the instance id stays
  // with the pad, so duplicates are looked up by it.
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0 || Find(instance)) return;  // SDL announces the pads present at start once more
  Pad* slot = nullptr;
  for (int i = 0; i < kMaxPads && !slot; ++i)
    if (!pads_[i].controller) slot = &pads_[i];
  if (!slot) {
    PlatformLogf("Gamepads: WARNING: more than %d pads, '%s' is not used", kMaxPads,
                 SDL_GameControllerNameForIndex(deviceIndex));
    return;
  }
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    PlatformLogf("Gamepads: opening pad %d FAILED: %s", deviceIndex, SDL_GetError());
    return;
  }
  *slot = Pad();
  slot->controller = c;
  slot->instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  const char* name = SDL_GameControllerName(c);
  PlatformLogf("Gamepad connected: '%s'%s", name ? name : "?",
               SDL_GameControllerHasRumble(c) ? " (rumble)" : "");
  // Posted last, when the slot is already filled and Count includes the new pad.
  sink->PostPadMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, slot->instance);
}

// Centring the axes first reports them as 0 and releases the directions they drove; the loop after
// it releases the buttons. Both must run before the slot is wiped, since SetHeld reads its flags.
// A key that another pad also holds stays down.
void Gamepads::Close(int32_t instance, PadInputSink* sink) {
  Pad* pad = Find(instance);
  if (!pad) return;
  // Nothing the pad held stays pressed, and no stick stays pushed.
  for (int axis = 0; axis < kPadAxisCount; ++axis) AxisMoved(pad, axis, 0, sink);
  for (int vk = 0; vk < 256; ++vk)
    if (pad->held[vk]) SetHeld(pad, vk, false, sink);
  SDL_GameControllerClose(pad->controller);
  *pad = Pad();
  PlatformLog("Gamepad removed");
  sink->PostPadMessage(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, instance);
}

void Gamepads::SetHeld(Pad* pad, int vk, bool down, PadInputSink* sink) {
  // Dropping repeats keeps holders_ balanced: each pad counts at most once per code. It also
  // discards code 0, which ButtonKey gives for unmapped buttons.
  if (vk <= 0 || vk >= 256 || pad->held[vk] == down) return;
  // With two pads pressing the same button, the count goes 0 to 1 and sends key down, then 1 to 2
  // silently; the releases go 2 to 1 silently and 1 to 0 with key up.
  pad->held[vk] = down;
  // A code goes down with the first pad that holds it and up with the last.
  if (down ? holders_[vk]++ != 0 : --holders_[vk] != 0) return;
  sink->SetPadKey(vk, down);
  // Follows the Windows key message layout: repeat count 1, and for key up also bit 30 (was down)
  // and bit 31 (is being released).
  const intptr_t lParam = down ? 1 : (1 | (intptr_t(1) << 30) | (intptr_t(1) << 31));
  sink->PostPadMessage(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(vk), lParam);
}

void Gamepads::AxisMoved(Pad* pad, int axis, int16_t value, PadInputSink* sink) {
  if (axis < 0 || axis >= kPadAxisCount) return;
  // Only the axis message depends on a change. The key check below runs regardless, so a stick
  // still pushed after ForgetHeld presses its key again on its next event.
  if (pad->axes[axis] != value) {
    pad->axes[axis] = value;
    sink->PostPadMessage(WM_PADAXIS, static_cast<uintptr_t>(axis), value);
  }
  const AxisKeys keys = KeysOfAxis(axis);
  // Each direction sees the value with its own sign: at -20000 the negative side gets 20000 and
  // the positive side -20000, which releases the opposite key. The int conversion lets -32768 be
  // negated without overflow.
  auto drive = [&](int vk, int magnitude) {
    if (vk == 0) return;
    if (!pad->held[vk] && magnitude >= kPressAt) SetHeld(pad, vk, true, sink);
    if (pad->held[vk] && magnitude < kReleaseBelow) SetHeld(pad, vk, false, sink);
  };
  drive(keys.negative, -int(value));
  drive(keys.positive, int(value));
}

// For an added device, which is a device index; for the other events it is an instance id. A
// controller event counts as handled even when its pad is not open.
bool Gamepads::HandleEvent(const void* sdlEvent, PadInputSink* sink) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(e.cdevice.which, sink);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which, sink);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = Find(e.cbutton.which))
        SetHeld(pad, ButtonKey(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, sink);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = Find(e.caxis.which)) AxisMoved(pad, AxisOf(e.caxis.axis), e.caxis.value, sink);
      return true;
    default:
      return false;
  }
}

// Flags and counts are cleared together; a count left behind would make the next press silent.
// Axis values are kept, and a later release of a forgotten button is ignored by SetHeld.
void Gamepads::ForgetHeld() {
  for (int i = 0; i < kMaxPads; ++i)
    for (bool& h : pads_[i].held) h = false;
  for (uint8_t& h : holders_) h = 0;
}

int16_t Gamepads::Axis(int axis) const {
  if (axis < 0 || axis >= kPadAxisCount) return 0;
  // With 8000 on one pad and -12000 on another the result is -12000; on a tie the lower slot wins.
  int16_t best = 0;
  for (int i = 0; i < kMaxPads; ++i)
    if (pads_[i].controller && std::abs(int(pads_[i].axes[axis])) > std::abs(int(best)))
      best = pads_[i].axes[axis];
  return best;
}

int Gamepads::Count() const {
  int n = 0;
  for (int i = 0; i < kMaxPads; ++i) n += pads_[i].controller != nullptr;
  return n;
}

bool Gamepads::Rumble(float strength, uint32_t durationMs) {
  // Written as a negation so that NaN is refused too, before the conversion to an integer.
  if (!(strength > 0.0f)) return false;
  if (strength > 1.0f) strength = 1.0f;
  const Uint16 level = static_cast<Uint16>(strength * 65535.0f);
  // Does not stop at the first success, so each open pad gets the request.
  bool any = false;
  for (int i = 0; i < kMaxPads; ++i)
    if (pads_[i].controller && SDL_GameControllerRumble(pads_[i].controller, level, level, durationMs) == 0)
      any = true;
  return any;
}

// --- The virtual pad of tests and scripted runs ---

namespace {

// Non-null while the virtual pad is attached; it then stands for one open joystick and one
// subsystem reference, both given back by DetachVirtualPad.
SDL_Joystick* s_virtualJoystick = nullptr;
int s_virtualRumbles = 0;

// Returning 0 reports success to SDL, so the rumble request counts as done.
int VirtualRumble(void*, Uint16, Uint16) {
  ++s_virtualRumbles;
  return 0;
}

}  // namespace

bool AttachVirtualPad() {
  if (s_virtualJoystick) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    PlatformLogf("Virtual pad: SDL game-controller start FAILED: %s", SDL_GetError());
    return false;
  }
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Raw axes and buttons are as many as SDL's controller ones, and the setters below use
  // controller numbers directly as raw numbers.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Kelvaran virtual pad";
  desc.Rumble = VirtualRumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index >= 0) s_virtualJoystick = SDL_JoystickOpen(index);
  if (!s_virtualJoystick) {
    PlatformLogf("Virtual pad: attaching FAILED: %s", SDL_GetError());
    // Undoes whatever was reached, so a failed attach leaves neither a device nor a subsystem
    // reference behind.
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return false;
  }
  // Triggers rest at the bottom of the raw range; a raw 0 would read as a half-pulled trigger.
  SDL_JoystickSetVirtualAxis(s_virtualJoystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(s_virtualJoystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  s_virtualRumbles = 0;
  return true;
}

bool SetVirtualPadButton(int padVirtualKey, bool down) {
  const int button = SdlButton(padVirtualKey);
  return s_virtualJoystick && button >= 0 &&
         SDL_JoystickSetVirtualButton(s_virtualJoystick, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SetVirtualPadAxis(int axis, int value) {
  int sdlAxis = -1;
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    if (AxisOf(a) == axis) sdlAxis = a;
  // Stretches the trigger range 0 to 32767 over the full raw range: 0 becomes -32768, 16384
  // becomes 0 and 32767 becomes 32766. Sticks pass unscaled, and the clamp then keeps the value
  // within Sint16.
  if (axis == PAD_AXIS_TRIGGERLEFT || axis == PAD_AXIS_TRIGGERRIGHT) value = value * 2 - 32768;
  if (value < -32768) value = -32768;
  if (value > kPadAxisMax) value = kPadAxisMax;
  return s_virtualJoystick && sdlAxis >= 0 &&
         SDL_JoystickSetVirtualAxis(s_virtualJoystick, sdlAxis, static_cast<Sint16>(value)) == 0;
}

void DetachVirtualPad() {
  if (!s_virtualJoystick) return;
  // Find the device index again: other pads may have come or gone since the attach.
  const SDL_JoystickID id = SDL_JoystickInstanceID(s_virtualJoystick);
  // The id was read beforehand because the joystick pointer must not be used once closed.
  SDL_JoystickClose(s_virtualJoystick);
  s_virtualJoystick = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The count survives a detach and starts again at 0 with the next successful attach.
int VirtualPadRumbleCount() {
  return s_virtualRumbles;
}
