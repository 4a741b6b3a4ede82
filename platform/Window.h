// The one game window and its messages, on SDL2. SDL events become window
// messages (message, wParam, lParam) with the Win32 codes, keys become
// virtual-key codes, game controllers (plugged in and out at any time) send
// their buttons as keys with the gamepad codes and their sticks as axis
// messages, and the key, mouse-button and pad-button state can be polled by
// virtual-key code at any time. Rules: one Window per process; create it
// before the render device and the mouse; every call runs on the main thread.
// Messages are pulled with PeekMessage/GetMessage and handed to the window
// procedure with DispatchMessage; SendMessage calls the procedure at once
// (WM_CREATE is sent that way from inside Create). A scripted run pushes its
// input through PostMessage or as SDL events (PushKeyEvent and friends).
#pragma once

#include <cstdint>
#include <functional>

// Window messages.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_NCHITTEST = 0x0084;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;
constexpr uint32_t WM_POWERBROADCAST = 0x0218;
constexpr uint32_t WM_DEVICECHANGE = 0x0219;  // a game controller came or went (wParam DBT_*, lParam its id)
constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
constexpr uint32_t WM_APP = 0x8000;
// A game-controller axis moved: wParam PAD_AXIS_*, lParam the value (sticks -32768..32767, right and
// down positive; triggers 0..32767).
constexpr uint32_t WM_PADAXIS = WM_APP + 1;

// WM_SIZE wParam.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
// WM_ACTIVATE wParam.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
// WM_DEVICECHANGE wParam.
constexpr uintptr_t DBT_DEVICEARRIVAL = 0x8000;
constexpr uintptr_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
// Game-controller axes (WM_PADAXIS wParam).
constexpr int PAD_AXIS_LEFTX = 0;
constexpr int PAD_AXIS_LEFTY = 1;
constexpr int PAD_AXIS_RIGHTX = 2;
constexpr int PAD_AXIS_RIGHTY = 3;
constexpr int PAD_AXIS_TRIGGERLEFT = 4;
constexpr int PAD_AXIS_TRIGGERRIGHT = 5;
constexpr int kPadAxisCount = 6;
constexpr int kPadAxisMax = 32767;
// Mouse-message wParam bits.
constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;
constexpr uintptr_t MK_MBUTTON = 0x0010;

// Virtual-key codes (the usual Win32 values).
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// Digits are '0'..'9' (0x30..0x39), letters 'A'..'Z' (0x41..0x5A).
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 = 0x69
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // .. VK_F12 = 0x7B
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;       // ;
constexpr int VK_OEM_PLUS = 0xBB;    // =
constexpr int VK_OEM_COMMA = 0xBC;   // ,
constexpr int VK_OEM_MINUS = 0xBD;   // -
constexpr int VK_OEM_PERIOD = 0xBE;  // .
constexpr int VK_OEM_2 = 0xBF;       // /
constexpr int VK_OEM_3 = 0xC0;       // `
constexpr int VK_OEM_4 = 0xDB;       // [
constexpr int VK_OEM_5 = 0xDC;       // backslash
constexpr int VK_OEM_6 = 0xDD;       // ]
constexpr int VK_OEM_7 = 0xDE;       // '
// Game-controller buttons come as key messages with these codes (the Win32 gamepad values); the
// stick directions and the triggers count as buttons once they pass half way.
constexpr int VK_GAMEPAD_A = 0xC3;
constexpr int VK_GAMEPAD_B = 0xC4;
constexpr int VK_GAMEPAD_X = 0xC5;
constexpr int VK_GAMEPAD_Y = 0xC6;
constexpr int VK_GAMEPAD_RIGHT_SHOULDER = 0xC7;
constexpr int VK_GAMEPAD_LEFT_SHOULDER = 0xC8;
constexpr int VK_GAMEPAD_LEFT_TRIGGER = 0xC9;
constexpr int VK_GAMEPAD_RIGHT_TRIGGER = 0xCA;
constexpr int VK_GAMEPAD_DPAD_UP = 0xCB;
constexpr int VK_GAMEPAD_DPAD_DOWN = 0xCC;
constexpr int VK_GAMEPAD_DPAD_LEFT = 0xCD;
constexpr int VK_GAMEPAD_DPAD_RIGHT = 0xCE;
constexpr int VK_GAMEPAD_MENU = 0xCF;  // Start
constexpr int VK_GAMEPAD_VIEW = 0xD0;  // Back
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON = 0xD1;
constexpr int VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON = 0xD2;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_UP = 0xD3;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_DOWN = 0xD4;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT = 0xD5;
constexpr int VK_GAMEPAD_LEFT_THUMBSTICK_LEFT = 0xD6;
constexpr int VK_GAMEPAD_RIGHT_THUMBSTICK_UP = 0xD7;
constexpr int VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN = 0xD8;
constexpr int VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT = 0xD9;
constexpr int VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT = 0xDA;
constexpr int VK_GAMEPAD_FIRST = VK_GAMEPAD_A;
constexpr int VK_GAMEPAD_LAST = VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT;
constexpr bool IsGamepadKey(int vk) {
  return vk >= VK_GAMEPAD_FIRST && vk <= VK_GAMEPAD_LAST;
}
constexpr int kVirtualKeyCount = 256;

// Message-box flags and results.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

// lParam of a mouse message: client x in the low, y in the high 16 bits.
constexpr intptr_t MakeMouseLParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) |
                               ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int MouseLParamX(intptr_t lParam) {
  return static_cast<int16_t>(lParam & 0xFFFF);
}
constexpr int MouseLParamY(intptr_t lParam) {
  return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}

struct WindowMessage {
  uint32_t message = WM_NULL;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

struct WindowPoint {
  int x = 0, y = 0;
};

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The window procedure: receives every dispatched or sent message; its result goes back to the sender.
using WindowProc = std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

class Mouse;

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Sets the procedure that DispatchMessage and SendMessage call (may be set before Create).
  void SetWindowProc(WindowProc proc);
  // Opens the window with a caption and a client area of the given size, centred on the desktop,
  // and sends WM_CREATE. Full screen uses the display mode nearest to the size. False on failure (logged).
  [[nodiscard]] bool Create(const char* caption, int clientWidth, int clientHeight, bool fullscreen);
  // Closes the window (sends WM_DESTROY first); the message queue stays readable.
  void Destroy();
  bool IsCreated() const;

  // Switches to a window with the given client size.
  [[nodiscard]] bool SetWindowed(int clientWidth, int clientHeight);
  // Switches to full screen at the display mode nearest to width x height.
  [[nodiscard]] bool SetFullscreen(int width, int height);
  bool IsFullscreen() const;
  bool IsMinimised() const;
  void Minimise();
  void Restore();
  void SetCaption(const char* caption);
  // The window's icon from an image file (PNG); false when it cannot be read.
  bool SetIcon(const char* imagePath);
  // Client area size in pixels.
  void GetClientSize(int* width, int* height) const;
  // Client rectangle: (0, 0) to the client size, as the Win32 call gives it.
  WindowRect GetClientRect() const;
  // Position of the client area's top-left corner on the desktop.
  WindowPoint GetClientOrigin() const;

  // Takes the next message without waiting; false when the queue is empty (events are pumped first).
  bool PeekMessage(WindowMessage* out);
  // Waits for the next message; false when it is WM_QUIT.
  bool GetMessage(WindowMessage* out);
  // Waits until a message is queued or timeoutMs passed (0 = return at once).
  void WaitMessage(uint32_t timeoutMs);
  // Hands a message to the window procedure and returns its result (0 without a procedure).
  intptr_t DispatchMessage(const WindowMessage& msg);
  // Calls the window procedure at once.
  intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Appends a message to the queue (scripted runs inject their input this way too).
  void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Queues WM_QUIT with the exit code.
  void PostQuitMessage(int exitCode);
  bool QuitPosted() const;
  int QuitCode() const;
  // Asks the window to close: queues WM_CLOSE.
  void RequestClose();
  // What the default window procedure does: WM_CLOSE destroys the window; everything else returns 0.
  intptr_t DefaultProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Reads pending SDL events into the message queue and the key state (PeekMessage does this itself).
  void PumpEvents();

  // Key and mouse-button state by virtual-key code, updated as events are pumped.
  bool IsKeyDown(int virtualKey) const;
  // Win32-style: bit 0x8000 set while the key is held.
  int16_t GetAsyncKeyState(int virtualKey) const;

  // Cursor position on the desktop; SetCursorPos also queues the WM_MOUSEMOVE it causes.
  WindowPoint GetCursorPos() const;
  void SetCursorPos(int screenX, int screenY);
  WindowPoint ScreenToClient(WindowPoint screen) const;
  WindowPoint ClientToScreen(WindowPoint client) const;
  // Counted like the Win32 call: the cursor shows while the count is >= 0; returns the new count.
  int ShowCursor(bool show);

  // Gives mouse motion and buttons to the buffered mouse while it is acquired (set by Mouse).
  void AttachMouse(Mouse* mouse);
  // Relative mouse mode: the cursor is held and hidden and mouse input goes to the attached Mouse.
  void SetMouseCaptured(bool captured);
  bool IsMouseCaptured() const;

  // Game controllers, opened as they are plugged in; their buttons arrive as key messages with the
  // VK_GAMEPAD_* codes, their axes as WM_PADAXIS, their coming and going as WM_DEVICECHANGE.
  int PadCount() const;
  // Current value of a pad axis (PAD_AXIS_*) over all pads (the largest in magnitude); 0 without a pad.
  int16_t GetPadAxis(int axis) const;
  // Rumbles every pad at strength 0..1 for the duration; true when a pad could.
  bool RumblePads(float strength, uint32_t durationMs);

  // Platform use only (render device, display modes): the SDL window as an opaque pointer.
  void* NativeHandle() const;
  // True when running on a video driver with no real display (offscreen, dummy).
  bool IsHeadless() const;

 private:
  struct Impl;
  Impl* impl_;
};

// SDL key code and scan code to a virtual-key code; 0 for keys without one.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode);

// Modal message box with an error, warning or information icon; without a display (or in a
// headless run) the text goes to the log and standard error instead. Returns IDOK.
int MessageBox(Window* owner, const char* text, const char* caption, uint32_t flags);

// Injection of input as SDL events for scripted runs and tests; they take the normal event path
// (key state, messages, the buffered mouse) on the next pump.
void PushKeyEvent(int virtualKey, bool down);
void PushTextEvent(const char* utf8);
void PushMouseMotionEvent(int clientX, int clientY, int relX, int relY);
void PushMouseButtonEvent(int button, bool down, int clientX, int clientY);  // 1 left, 2 middle, 3 right
void PushWindowEvent(int sdlWindowEventId, int data1, int data2);

// A virtual game controller for tests and scripted runs (one at a time), seen by the window like a
// plugged-in pad from its next pump on. Buttons by their VK_GAMEPAD_* code (the triggers and the
// stick directions are axes), axes by PAD_AXIS_*. False when there is no pad or SDL refuses.
bool AttachVirtualPad();
bool SetVirtualPadButton(int padVirtualKey, bool down);
bool SetVirtualPadAxis(int axis, int value);
void DetachVirtualPad();
// Rumble requests the virtual pad received since it was attached.
int VirtualPadRumbleCount();
