#include "platform/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/Files.h"
#include "platform/Gamepads.h"
#include "platform/Image.h"
#include "platform/LogSink.h"
#include "platform/Mouse.h"
#include "platform/SdlVideo.h"

namespace {

// One pair of the table that is searched both ways: by key for incoming events and by vk for
// synthetic ones. The search by vk takes the first hit, so where two keys share a code the order
// of the entries matters.
struct KeyMapEntry {
  SDL_Keycode key;
  int vk;
};

// Keys other than letters and digits; letters and digits are mapped by range below.
constexpr KeyMapEntry kKeyMap[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F1 + 1},
    {SDLK_F3, VK_F1 + 2},
    {SDLK_F4, VK_F1 + 3},
    {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},
    {SDLK_F7, VK_F1 + 6},
    {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},
    {SDLK_F10, VK_F1 + 9},
    {SDLK_F11, VK_F1 + 10},
    {SDLK_F12, VK_F12},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// The side-specific code a key also sets in the key state (GetAsyncKeyState(VK_LSHIFT) and the like).
int SideVirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
      return VK_LSHIFT;
    case SDLK_RSHIFT:
      return VK_RSHIFT;
    case SDLK_LCTRL:
      return VK_LCONTROL;
    case SDLK_RCTRL:
      return VK_RCONTROL;
    case SDLK_LALT:
      return VK_LMENU;
    case SDLK_RALT:
      return VK_RMENU;
    default:
      return 0;
  }
}

// The reverse of VirtualKeyFromSdl, used for synthetic key events. A code that names no side, such
// as VK_SHIFT, becomes the left key, and a code without an SDL key becomes SDLK_UNKNOWN.
SDL_Keycode SdlKeyFromVirtualKey(int vk) {
  if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
      return SDLK_LSHIFT;
    case VK_RSHIFT:
      return SDLK_RSHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
      return SDLK_LCTRL;
    case VK_RCONTROL:
      return SDLK_RCTRL;
    case VK_MENU:
    case VK_LMENU:
      return SDLK_LALT;
    case VK_RMENU:
      return SDLK_RALT;
    default:
      break;
  }
  // VK_RETURN finds the main Return key here, because its entry stands before the keypad's Enter.
  for (const KeyMapEntry& e : kKeyMap) {
    if (e.vk == vk) return e.key;
  }
  return SDLK_UNKNOWN;
}

// The control characters that Win32 turns key presses into (TranslateMessage), which SDL's text input lacks.
int ControlCharacter(int vk) {
  switch (vk) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

// Next code point of a UTF-8 text; advances *p. Malformed bytes come back as themselves.
uint32_t NextCodePoint(const unsigned char** p) {
  // The lead byte gives the number of continuation bytes, each of which adds six bits. For C3 A9
  // the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
  const unsigned char* s = *p;
  uint32_t c = *s++;
  int extra = 0;
  if (c >= 0xF0 && c < 0xF8) {
    c &= 0x07;
    extra = 3;
  } else if (c >= 0xE0) {
    c &= 0x0F;
    extra = 2;
  } else if (c >= 0xC0) {
    c &= 0x1F;
    extra = 1;
  }
  for (int i = 0; i < extra; ++i) {
    // A terminating zero is not a continuation byte either, so a sequence cut short at the end of
    // the text stops here instead of reading on.
    if ((*s & 0xC0) != 0x80) {
      extra = -1;
      break;
    }
    c = (c << 6) | (*s++ & 0x3F);
  }
  // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh next
  // time: C3 41 comes back as 0xC3, then 0x41.
  if (extra < 0) {
    c = **p;
    s = *p + 1;
  }
  *p = s;
  return c;
}

bool SdlVideoReady() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Without a running driver the environment's choice is taken, and if that is unset too the answer
// is true. MessageBox therefore asks this only once video is up and uses DesktopSession before
// that.
bool HeadlessDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) {
    driver = SDL_getenv("SDL_VIDEODRIVER");
  }
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// A desktop a message box can appear on, judged without starting SDL's video.
bool DesktopSession() {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return (x11 && x11[0]) || (wayland && wayland[0]);
}

}  // namespace

// All the state behind a Window. It is also the sink handed to the pads, so their messages join
// the same queue and their buttons share the key table with the keyboard.
struct Window::Impl final : PadInputSink {
  SDL_Window* window = nullptr;
  WindowProc proc;
  std::deque<WindowMessage> queue;
  // Indexed by virtual key and also holding mouse and pad buttons. It follows the events as they
  // are pumped, so it can run ahead of the messages still waiting in the queue.
  bool keys[kVirtualKeyCount] = {};
  // Last known pointer position in client pixels; it stands still while the mouse is captured.
  WindowPoint cursorClient;
  // Win32-style display counter: the cursor shows while it is 0 or more.
  int cursorCount = 0;
  bool fullscreen = false;
  bool minimised = false;
  bool quitPosted = false;
  int quitCode = 0;
  Mouse* mouse = nullptr;
  bool captured = false;
  // True while this window holds a reference on SDL video; it survives Destroy, and the destructor
  // gives the reference back.
  bool ownsSdlVideo = false;
  int clientWidth = 0, clientHeight = 0;  // last size seen, so a resize is reported once
  Gamepads pads;
  // HiDPI: the drawable's pixels per window point (1 on most desktops). Client sizes and mouse
  // positions are pixels, so the game draws and hit-tests in the same unit.
  double scale = 1.0;

  void UpdateScale() {
    int pw = 0, ph = 0, w = 0, h = 0;
    if (!window) return;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    SDL_GetWindowSize(window, &w, &h);
    // A drawable 2560 wide in a window of 1280 points gives 2.0. A zero width, on either side,
    // falls back to 1.0, so that Points does not divide by zero.
    scale = (w > 0 && pw > 0) ? static_cast<double>(pw) / w : 1.0;
  }
  // The cast truncates towards zero, so the half takes the sign of the value and both directions
  // round alike. At a scale of 1.5, 3 points become 5 pixels and -3 become -5, which keeps
  // relative motion symmetric.
  int Pixels(int points) const { return static_cast<int>(points * scale + (points >= 0 ? 0.5 : -0.5)); }
  int Points(int pixels) const { return static_cast<int>(pixels / scale + (pixels >= 0 ? 0.5 : -0.5)); }

  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    queue.push_back({message, wParam, lParam});
  }
  void PostPadMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    Post(message, wParam, lParam);
  }
  void SetPadKey(int virtualKey, bool down) override {
    // Codes outside the table are ignored, as is 0, which stands for "no key" in this code.
    if (virtualKey > 0 && virtualKey < kVirtualKeyCount) keys[virtualKey] = down;
  }
  // Reads the key table as it is now, so callers update the table first: a button-down message
  // then carries its own flag and the matching button-up does not.
  uintptr_t MouseKeyFlags() const {
    uintptr_t f = 0;
    if (keys[VK_LBUTTON]) f |= MK_LBUTTON;
    if (keys[VK_RBUTTON]) f |= MK_RBUTTON;
    if (keys[VK_MBUTTON]) f |= MK_MBUTTON;
    if (keys[VK_SHIFT]) f |= MK_SHIFT;
    if (keys[VK_CONTROL]) f |= MK_CONTROL;
    return f;
  }
};

// The keycode comes first, so the layout decides: on a French layout the key in the US A position
// gives 'Q'. On a Cyrillic layout that key has no Latin keycode and falls through to its position,
// giving 'A'.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
  for (const KeyMapEntry& e : kKeyMap) {
    if (e.key == sdlKeycode) return e.vk;
  }
  // Layouts without Latin letters still reach the letter and digit codes through the key's position.
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
    return 'A' + (sdlScancode - SDL_SCANCODE_A);
  // SDL numbers the digit positions 1 to 9 and then 0, so zero needs a test of its own.
  if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
    return '1' + (sdlScancode - SDL_SCANCODE_1);
  if (sdlScancode == SDL_SCANCODE_0) return '0';
  return 0;
}

Window::Window() : impl_(new Impl) {}

Window::~Window() {
  // Whoever set the procedure may be gone already; the destructor sends no messages.
  impl_->proc = nullptr;
  Destroy();
  // The pads are stopped while SDL video is still held, and that reference is given back
  // afterwards.
  impl_->pads.Stop();
  if (impl_->ownsSdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  delete impl_;
}

// An empty function brings DefaultProc back. An installed one replaces it altogether, since
// SendMessage does not fall through to the default.
void Window::SetWindowProc(WindowProc proc) {
  impl_->proc = std::move(proc);
}

bool Window::Create(const char* caption, int clientWidth, int clientHeight, bool fullscreen) {
  if (impl_->window) return true;
  // Every window holds its own reference on SDL's video subsystem (SDL counts them), so one window
  // closing never takes video away from another.
  if (!impl_->ownsSdlVideo) {
    if (!SdlVideoStart()) {
      PlatformLogf("Window: SDL video start FAILED: %s", SDL_GetError());
      return false;
    }
    impl_->ownsSdlVideo = true;
  }
  // The render device draws into the window's framebuffer, or into framebuffer objects of its own with
  // the same depth and stencil.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  if (clientWidth <= 0) clientWidth = 640;
  if (clientHeight <= 0) clientHeight = 480;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  impl_->window = SDL_CreateWindow(caption ? caption : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   clientWidth, clientHeight, flags);
  if (!impl_->window) {
    // Without a depth buffer of its own the window still serves: the device then draws off screen.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    impl_->window = SDL_CreateWindow(caption ? caption : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     clientWidth, clientHeight, flags);
  }
  if (!impl_->window) {
    PlatformLogf("Window: creation FAILED: %s", SDL_GetError());
    return false;
  }
  impl_->UpdateScale();
  // The size asked for is in pixels; on a scaled desktop the window is that many pixels, not points.
  if (impl_->scale != 1.0)
    SDL_SetWindowSize(impl_->window, impl_->Points(clientWidth), impl_->Points(clientHeight));
  impl_->clientWidth = clientWidth;
  impl_->clientHeight = clientHeight;
  impl_->quitPosted = false;
  impl_->cursorClient = {clientWidth / 2, clientHeight / 2};
  SDL_StartTextInput();
  // A driver without a screen never gives a window the focus, and SDL drops pad input without it.
  if (HeadlessDriver()) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  (void)impl_->pads.Start();  // the game runs on without pads
  if (fullscreen && !SetFullscreen(clientWidth, clientHeight)) {
    PlatformLog("Window: full screen WARNING: staying in a window");
  }
  SendMessage(WM_CREATE, 0, 0);
  return true;
}

// WM_DESTROY goes out while the SDL window still exists, so the handler can still query it.
// Messages already queued stay there, and calling this without a window does nothing.
void Window::Destroy() {
  if (!impl_->window) return;
  SendMessage(WM_DESTROY, 0, 0);
  if (impl_->captured) SetMouseCaptured(false);
  SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
}

bool Window::IsCreated() const {
  return impl_->window != nullptr;
}

bool Window::SetWindowed(int clientWidth, int clientHeight) {
  if (!impl_->window) return false;
  // If SDL refuses to leave full screen, nothing has been changed yet and the window still counts
  // as full screen.
  if (impl_->fullscreen && SDL_SetWindowFullscreen(impl_->window, 0) != 0) return false;
  impl_->fullscreen = false;
  SDL_SetWindowSize(impl_->window, impl_->Points(clientWidth), impl_->Points(clientHeight));
  SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  // With the requested size recorded, the SDL event that follows with the same size posts no
  // WM_SIZE.
  impl_->clientWidth = clientWidth;
  impl_->clientHeight = clientHeight;
  return true;
}

// Returns false with the fullscreen flag unchanged when SDL refuses, which Create takes as "stay
// in a window".
bool Window::SetFullscreen(int width, int height) {
  if (!impl_->window) return false;
  SDL_DisplayMode want = {};
  want.w = width;
  want.h = height;
  SDL_DisplayMode mode = {};
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display < 0) display = 0;
  // The desktop's own size is the desktop itself, full screen: no mode switch, nothing to restore.
  SDL_DisplayMode desktop = {};
  const bool atDesktop =
      SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == width && desktop.h == height;
  if (atDesktop) {
    SDL_SetWindowSize(impl_->window, width, height);
  } else if (SDL_GetClosestDisplayMode(display, &want, &mode)) {
    SDL_SetWindowDisplayMode(impl_->window, &mode);
  } else {
    // No mode list (headless drivers): the window simply takes the size.
    SDL_SetWindowSize(impl_->window, width, height);
  }
  if (SDL_SetWindowFullscreen(impl_->window,
                              atDesktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) != 0)
    return false;
  impl_->fullscreen = true;
  // The display may have given another mode than the one asked for, so the size is read back from
  // the drawable.
  GetClientSize(&impl_->clientWidth, &impl_->clientHeight);
  return true;
}

bool Window::IsFullscreen() const {
  return impl_->fullscreen;
}
bool Window::IsMinimised() const {
  return impl_->minimised;
}

// Only asks SDL. IsMinimised changes later, when PumpEvents meets the matching window event; the
// same goes for Restore.
void Window::Minimise() {
  if (impl_->window) SDL_MinimizeWindow(impl_->window);
}

void Window::Restore() {
  if (impl_->window) SDL_RestoreWindow(impl_->window);
}

bool Window::SetIcon(const char* imagePath) {
  Image image;
  char native[kMaxFullPath];
  // The tests run in this order because Load needs the path that ToNativePath has just written.
  if (!impl_->window || !ToNativePath(imagePath, native, sizeof native) || !image.Load(native)) return false;
  // The image holds 8-bit RGBA bytes in memory order.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image.Pixels(), image.Width(), image.Height(), 32,
                                                         image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return false;
  // The surface only borrows the image's pixels, so image has to outlive it. SDL keeps its own
  // copy of the icon, which is why the surface can be freed right afterwards.
  SDL_SetWindowIcon(impl_->window, icon);
  SDL_FreeSurface(icon);
  return true;
}

void Window::SetCaption(const char* caption) {
  if (impl_->window) SDL_SetWindowTitle(impl_->window, caption ? caption : "");
}

// Gives pixels, not points, and 0 x 0 without a window. Either pointer may be null.
void Window::GetClientSize(int* width, int* height) const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

WindowRect Window::GetClientRect() const {
  WindowRect r;
  GetClientSize(&r.right, &r.bottom);
  return r;
}

WindowPoint Window::GetClientOrigin() const {
  WindowPoint p;
  if (impl_->window) SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
  return p;
}

// Empties SDL's event queue into the message queue. No procedure is called from here, so handlers
// run only when the caller dispatches.
void Window::PumpEvents() {
  if (!SdlVideoReady()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The pads see each event first. One they claim is finished here, since its messages and key
    // changes have already come in through impl_ as the sink.
    if (impl_->pads.HandleEvent(&e, impl_)) continue;
    switch (e.type) {
      case SDL_QUIT:
        // Posted as a request only: the window stays until the procedure, or DefaultProc, acts on
        // WM_CLOSE.
        impl_->Post(WM_CLOSE, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
            impl_->Post(WM_PAINT, 0, 0);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // Moving to another display can change the scale, so it is measured again before the
            // event's points are converted.
            impl_->UpdateScale();
            int w = impl_->Pixels(e.window.data1), h = impl_->Pixels(e.window.data2);
            // A repeated size is dropped, except while minimised, when it is reported all the
            // same.
            if (w == impl_->clientWidth && h == impl_->clientHeight && !impl_->minimised) break;
            impl_->clientWidth = w;
            impl_->clientHeight = h;
            // SDL reports a finished resize; the game expects it framed like an interactive one.
            impl_->Post(WM_ENTERSIZEMOVE, 0, 0);
            impl_->Post(WM_SIZE, SIZE_RESTORED, MakeMouseLParam(w, h));
            impl_->Post(WM_EXITSIZEMOVE, 0, 0);
            break;
          }
          case SDL_WINDOWEVENT_MINIMIZED:
            impl_->minimised = true;
            impl_->Post(WM_SIZE, SIZE_MINIMIZED, 0);
            break;
          case SDL_WINDOWEVENT_MAXIMIZED:
            impl_->minimised = false;
            // The last recorded size is sent, because this event's own data is not read.
            impl_->Post(WM_SIZE, SIZE_MAXIMIZED, MakeMouseLParam(impl_->clientWidth, impl_->clientHeight));
            break;
          case SDL_WINDOWEVENT_RESTORED:
            impl_->minimised = false;
            impl_->Post(WM_SIZE, SIZE_RESTORED, MakeMouseLParam(impl_->clientWidth, impl_->clientHeight));
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            impl_->Post(WM_SETFOCUS, 0, 0);
            impl_->Post(WM_ACTIVATE, WA_ACTIVE, 0);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key-up events do not arrive while another window has the focus; nothing stays held.
            std::memset(impl_->keys, 0, sizeof impl_->keys);
            impl_->pads.ForgetHeld();
            impl_->Post(WM_KILLFOCUS, 0, 0);
            impl_->Post(WM_ACTIVATE, WA_INACTIVE, 0);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            impl_->Post(WM_CLOSE, 0, 0);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        int vk = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
        // An unmapped key posts nothing and leaves the key table alone.
        if (vk == 0) break;
        impl_->keys[vk] = down;
        if (int side = SideVirtualKey(e.key.keysym.sym)) impl_->keys[side] = down;
        // lParam as Win32 builds it: repeat count 1, scan code, previous-state bit for repeats, transition
        // bit.
        intptr_t lParam = 1 | (static_cast<intptr_t>(e.key.keysym.scancode & 0xFF) << 16);
        // Bit 30 says the key was down before, which holds for repeats and for every release. For
        // the A key, SDL scancode 4, a press gives 0x00040001 and a release 0xC0040001.
        if (e.key.repeat || !down) lParam |= intptr_t(1) << 30;
        if (!down) lParam |= intptr_t(1) << 31;
        impl_->Post(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(vk), lParam);
        if (down) {
          // Posted right after its WM_KEYDOWN, and again for each repeat, so a held Backspace
          // keeps deleting.
          if (int c = ControlCharacter(vk)) impl_->Post(WM_CHAR, static_cast<uintptr_t>(c), lParam);
        }
        break;
      }
      case SDL_TEXTINPUT: {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(e.text.text);
        // The end is bounded by the array's size, in case the text fills it without a terminating
        // zero.
        const unsigned char* end = p + strnlen(e.text.text, sizeof e.text.text);
        while (p < end && *p) {
          uint32_t c = NextCodePoint(&p);
          // A code point above 0xFFFF goes out whole in a single WM_CHAR, not as a surrogate pair.
          // The 1 is the repeat count.
          impl_->Post(WM_CHAR, c, 1);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        // Captured motion is relative and goes to the Mouse with its time stamp; without an
        // attached Mouse it is dropped. cursorClient is left alone, so the pointer's old position
        // still holds after release.
        if (impl_->captured) {
          if (impl_->mouse)
            impl_->mouse->AddMotion(impl_->Pixels(e.motion.xrel), impl_->Pixels(e.motion.yrel),
                                    e.motion.timestamp);
        } else {
          const int x = impl_->Pixels(e.motion.x), y = impl_->Pixels(e.motion.y);
          impl_->cursorClient = {x, y};
          impl_->Post(WM_MOUSEMOVE, impl_->MouseKeyFlags(), MakeMouseLParam(x, y));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        int vk = 0, index = -1;
        uint32_t downMsg = 0, upMsg = 0;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT:
            vk = VK_LBUTTON;
            index = 0;
            downMsg = WM_LBUTTONDOWN;
            upMsg = WM_LBUTTONUP;
            break;
          case SDL_BUTTON_RIGHT:
            vk = VK_RBUTTON;
            index = 1;
            downMsg = WM_RBUTTONDOWN;
            upMsg = WM_RBUTTONUP;
            break;
          case SDL_BUTTON_MIDDLE:
            vk = VK_MBUTTON;
            index = 2;
            downMsg = WM_MBUTTONDOWN;
            upMsg = WM_MBUTTONUP;
            break;
          default:
            break;
        }
        // Other buttons have neither a key code nor a message here and are ignored.
        if (vk == 0) break;
        // Updated in captured mode too, so IsKeyDown keeps working for buttons when no message is
        // posted.
        impl_->keys[vk] = down;
        if (impl_->captured) {
          if (impl_->mouse) impl_->mouse->AddButton(index, down, e.button.timestamp);
        } else {
          const int x = impl_->Pixels(e.button.x), y = impl_->Pixels(e.button.y);
          impl_->cursorClient = {x, y};
          impl_->Post(down ? downMsg : upMsg, impl_->MouseKeyFlags(), MakeMouseLParam(x, y));
        }
        break;
      }
      case SDL_MOUSEWHEEL:
        if (!impl_->captured) {
          // One notch counts 120. The two casts keep a negative value inside 16 bits: one notch
          // back is -120, stored as 0xFF88 in the high word, which reads back as -120 through
          // int16_t.
          uintptr_t delta = static_cast<uint16_t>(static_cast<int16_t>(e.wheel.y * 120));
          impl_->Post(WM_MOUSEWHEEL, (delta << 16) | impl_->MouseKeyFlags(),
                      MakeMouseLParam(impl_->cursorClient.x, impl_->cursorClient.y));
        }
        break;
      default:
        break;
    }
  }
}

bool Window::PeekMessage(WindowMessage* out) {
  // SDL is pumped only when the queue has run dry, so everything already posted is delivered
  // before newer input is translated.
  if (impl_->queue.empty()) PumpEvents();
  if (impl_->queue.empty()) return false;
  // With a null out the message is still removed.
  if (out) *out = impl_->queue.front();
  impl_->queue.pop_front();
  return true;
}

bool Window::GetMessage(WindowMessage* out) {
  WindowMessage msg;
  while (!PeekMessage(&msg)) {
    // The wait is limited to 50 ms, after which PeekMessage tries again. The result is false only
    // for WM_QUIT, which ends the usual message loop.
    WaitMessage(50);
  }
  if (out) *out = msg;
  return msg.message != WM_QUIT;
}

void Window::WaitMessage(uint32_t timeoutMs) {
  if (!impl_->queue.empty() || !SdlVideoReady()) return;
  // With a null event pointer SDL leaves the event in its queue, so the next PumpEvents still
  // finds it.
  if (timeoutMs > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
}

intptr_t Window::DispatchMessage(const WindowMessage& msg) {
  return SendMessage(msg.message, msg.wParam, msg.lParam);
}

intptr_t Window::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (impl_->proc) return impl_->proc(message, wParam, lParam);
  return DefaultProc(message, wParam, lParam);
}

void Window::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  impl_->Post(message, wParam, lParam);
}

// QuitPosted turns true at once, but WM_QUIT lines up behind the messages already waiting, so
// those are handled first.
void Window::PostQuitMessage(int exitCode) {
  impl_->quitPosted = true;
  impl_->quitCode = exitCode;
  impl_->Post(WM_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

bool Window::QuitPosted() const {
  return impl_->quitPosted;
}
int Window::QuitCode() const {
  return impl_->quitCode;
}

void Window::RequestClose() {
  impl_->Post(WM_CLOSE, 0, 0);
}

// Closes the window on WM_CLOSE and answers 0 to the rest. An installed procedure that wants this
// has to call it or Destroy itself.
intptr_t Window::DefaultProc(uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_CLOSE) Destroy();
  return 0;
}

bool Window::IsKeyDown(int virtualKey) const {
  if (virtualKey < 0 || virtualKey >= kVirtualKeyCount) return false;
  return impl_->keys[virtualKey];
}

int16_t Window::GetAsyncKeyState(int virtualKey) const {
  // Only the top bit is used, so a held key reads as -32768 and passes both a "< 0" and a "&
  // 0x8000" test. The low bit, "pressed since the last call" in Win32, stays 0.
  return IsKeyDown(virtualKey) ? static_cast<int16_t>(0x8000) : 0;
}

// Answers from the tracked position without asking SDL, so a position set by SetCursorPos reads
// back under a headless driver too.
WindowPoint Window::GetCursorPos() const {
  return ClientToScreen(impl_->cursorClient);
}

void Window::SetCursorPos(int screenX, int screenY) {
  WindowPoint c = ScreenToClient({screenX, screenY});
  // Stored before the warp and whether or not one happens, so the tracked position and the message
  // below also change under a headless driver or during capture.
  impl_->cursorClient = c;
  if (impl_->window && !HeadlessDriver() && !impl_->captured) {
    // The warp's own motion event is dropped below so that the move is reported exactly once.
    SDL_WarpMouseInWindow(impl_->window, impl_->Points(c.x), impl_->Points(c.y));
    // The pump brings the warp's event into SDL's queue so that the flush can remove it. The flush
    // takes every other waiting motion event with it.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
  }
  impl_->Post(WM_MOUSEMOVE, impl_->MouseKeyFlags(), MakeMouseLParam(c.x, c.y));
}

WindowPoint Window::ScreenToClient(WindowPoint screen) const {
  WindowPoint o = GetClientOrigin();
  return {screen.x - o.x, screen.y - o.y};
}

WindowPoint Window::ClientToScreen(WindowPoint client) const {
  WindowPoint o = GetClientOrigin();
  return {client.x + o.x, client.y + o.y};
}

// Calls nest: two hides bring the counter from 0 to -2, and it takes two shows before the cursor
// is back. During capture only the counter moves, and SetMouseCaptured applies it on release.
int Window::ShowCursor(bool show) {
  impl_->cursorCount += show ? 1 : -1;
  if (SdlVideoReady() && !impl_->captured) SDL_ShowCursor(impl_->cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return impl_->cursorCount;
}

// Only the pointer is kept: the Mouse has to outlive its use here, or be detached with nullptr.
void Window::AttachMouse(Mouse* mouse) {
  impl_->mouse = mouse;
}

void Window::SetMouseCaptured(bool captured) {
  if (impl_->captured == captured) return;
  // Set even when SDL video is not running, because PumpEvents routes mouse input by this flag
  // alone.
  impl_->captured = captured;
  if (!SdlVideoReady()) return;
  // Relative mode may be refused by drivers without a pointer; the records are gathered either way.
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
  if (!captured) SDL_ShowCursor(impl_->cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::IsMouseCaptured() const {
  return impl_->captured;
}

int Window::PadCount() const {
  return impl_->pads.Count();
}

int16_t Window::GetPadAxis(int axis) const {
  return impl_->pads.Axis(axis);
}

bool Window::RumblePads(float strength, uint32_t durationMs) {
  return impl_->pads.Rumble(strength, durationMs);
}

// Null before Create and after Destroy. The window keeps ownership, and MessageBox casts the
// pointer back to SDL_Window* for its parent.
void* Window::NativeHandle() const {
  return impl_->window;
}

bool Window::IsHeadless() const {
  return HeadlessDriver();
}

// Shows a box where someone can answer it and otherwise writes the text to stderr, and to the log
// if one is attached. The result is IDOK in both cases, so callers cannot use it to ask a
// question.
int MessageBox(Window* owner, const char* text, const char* caption, uint32_t flags) {
  if (!text) text = "";
  if (!caption) caption = "";
  // The mask cuts out the icon bits, so button flags in the same value do not disturb the
  // comparison.
  const char* kind = (flags & 0xF0) == MB_ICONERROR     ? "ERROR"
                     : (flags & 0xF0) == MB_ICONWARNING ? "WARNING"
                                                        : "INFO";
  bool shown = false;
  // A headless or scripted run must never wait for a click that cannot come. Before video is
  // started (a failed start) SDL can still show the box on a desktop session.
  const bool display = SdlVideoReady() ? !HeadlessDriver() : DesktopSession();
  // The variable only has to exist; its value is not looked at.
  if (display && !SDL_getenv("KELVARAN_NO_DIALOGS")) {
    Uint32 sdlFlags = (flags & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                      : (flags & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* parent = owner ? static_cast<SDL_Window*>(owner->NativeHandle()) : nullptr;
    shown = SDL_ShowSimpleMessageBox(sdlFlags, caption, text, parent) == 0;
  }
  // Also reached when SDL fails to show the box, so the text is not lost.
  if (!shown) {
    if (PlatformLogHasSink()) PlatformLogf("Message box %s (%s): %s", kind, caption, text);
    std::fprintf(stderr, "%s: %s: %s\n", caption, kind, text);
  }
  return IDOK;
}

namespace {

SDL_Window* FocusWindow() {
  SDL_Window* w = SDL_GetKeyboardFocus();
  if (!w) w = SDL_GetMouseFocus();
  return w;
}

}  // namespace

// The key goes through SDL and comes back through VirtualKeyFromSdl: VK_RSHIFT arrives as a
// VK_SHIFT message and sets both the VK_SHIFT and VK_RSHIFT entries.
void PushKeyEvent(int virtualKey, bool down) {
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SdlKeyFromVirtualKey(virtualKey);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  SDL_Window* w = FocusWindow();
  e.key.windowID = w ? SDL_GetWindowID(w) : 0;
  SDL_PushEvent(&e);
}

void PushTextEvent(const char* utf8) {
  if (!utf8) return;
  SDL_Event e = {};
  e.type = SDL_TEXTINPUT;
  // Bounded copy: SDL's text field is a fixed array.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  // strncpy adds no zero when it fills its limit, so the last byte is set by hand.
  e.text.text[sizeof e.text.text - 1] = 0;
  SDL_PushEvent(&e);
}

// PumpEvents scales these values like real motion, so they are window points: at scale 2, 100
// arrives as 200. A captured window uses only relX and relY, a free one only clientX and clientY.
void PushMouseMotionEvent(int clientX, int clientY, int relX, int relY) {
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = clientX;
  e.motion.y = clientY;
  e.motion.xrel = relX;
  e.motion.yrel = relY;
  SDL_PushEvent(&e);
}

// button is SDL's number (1 left, 2 middle, 3 right), and the position is in window points as for
// motion.
void PushMouseButtonEvent(int button, bool down, int clientX, int clientY) {
  SDL_Event e = {};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = clientX;
  e.button.y = clientY;
  SDL_PushEvent(&e);
}

// data1 and data2 matter for the size-changed event, where they are width and height in points;
// PumpEvents ignores them for the others.
void PushWindowEvent(int sdlWindowEventId, int data1, int data2) {
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(sdlWindowEventId);
  e.window.data1 = data1;
  e.window.data2 = data2;
  SDL_PushEvent(&e);
}
