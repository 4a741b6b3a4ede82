/*
 * Lists the monitors and their modes and runs a simple dialog window, all on top of SDL. Queries
 * and windows give nothing until DisplayOpen has succeeded, and each successful open is paired
 * with one DisplayClose. Modes leave here as plain sizes and format numbers, with no SDL types.
 * For a window, the caller presents a whole picture of pixels and pulls input one message at a
 * time, with SDL events translated into a message number and two parameters.
 */
#include "platform/Display.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/SdlVideo.h"

namespace {

int g_openCount = 0;

// Red-first and blue-first layouts share a number, so the channel order is lost.
int FormatNumber(Uint32 sdlFormat) {
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24:
      return 20;  // R8G8B8
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
      return 21;  // A8R8G8B8
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
      return 22;  // X8R8G8B8
    case SDL_PIXELFORMAT_RGB565:
    case SDL_PIXELFORMAT_BGR565:
      return 23;  // R5G6B5
    case SDL_PIXELFORMAT_RGB555:
    case SDL_PIXELFORMAT_BGR555:
      return 24;  // X1R5G5B5
    case SDL_PIXELFORMAT_ARGB1555:
    case SDL_PIXELFORMAT_ABGR1555:
      return 25;  // A1R5G5B5
    default:
      break;
  }
  // Unusual layouts count by their depth; drivers that report no format
  // (SDL_PIXELFORMAT_UNKNOWN) render 32-bit.
  int bits = SDL_BITSPERPIXEL(sdlFormat);
  // An unknown format has a depth of 0 and so ends at 22.
  if (bits == 16 || bits == 15) return 23;
  if (bits == 24) return 20;
  return 22;
}

void FromSdl(const SDL_DisplayMode& m, DisplayModeDesc* out) {
  out->width = m.w;
  out->height = m.h;
  out->format = FormatNumber(m.format);
  out->refreshRate = m.refresh_rate;
}

// SDL's letter codes are lower-case ASCII, so SDLK_c becomes 'A' + 2 = 67. A result of 0 means the
// key has no code, and DialogWindowNextMessage drops it.
int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_TAB:
      return 9;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    default:
      return 0;
  }
}

}  // namespace

struct DialogWindow {
  SDL_Window* window = nullptr;
  // Events carry this id rather than the pointer, so it is what ties them to the window.
  Uint32 id = 0;
  int width = 0, height = 0;
};

bool DisplayOpen() {
  if (!SdlVideoStart()) return false;
  ++g_openCount;
  return true;
}

void DisplayClose() {
  // A surplus close must not reach SDL, where it could give back a video start held by someone
  // else.
  if (g_openCount == 0) return;
  --g_openCount;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int DisplayAdapterCount() {
  if (g_openCount == 0) return 0;
  int n = SDL_GetNumVideoDisplays();
  // SDL reports an error as a negative number; as 0 it makes every adapter index out of range.
  return n > 0 ? n : 0;
}

bool DisplayAdapterName(int adapter, char* out, size_t outSize) {
  if (adapter < 0 || adapter >= DisplayAdapterCount()) return false;
  const char* name = SDL_GetDisplayName(adapter);
  snprintf(out, outSize, "%s", name ? name : "Display");
  return true;
}

bool DisplayDesktopMode(int adapter, DisplayModeDesc* out) {
  if (adapter < 0 || adapter >= DisplayAdapterCount()) return false;
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(adapter, &m) != 0) return false;
  FromSdl(m, out);
  return true;
}

int DisplayModes(int adapter, DisplayModeDesc* out, int maxCount) {
  if (adapter < 0 || adapter >= DisplayAdapterCount()) return 0;
  int n = SDL_GetNumDisplayModes(adapter);
  int count = 0;
  // A negative n skips the loop and leads to the desktop fallback. count moves only for modes that
  // are kept, so the output has no gaps: 0 x 0 followed by 800 x 600 puts the latter in out[0].
  for (int i = 0; i < n && count < maxCount; ++i) {
    SDL_DisplayMode m;
    // The offscreen driver lists a 0 x 0 mode; a mode without a size is none.
    if (SDL_GetDisplayMode(adapter, i, &m) == 0 && m.w > 0 && m.h > 0) FromSdl(m, &out[count++]);
  }
  // Some drivers (offscreen, some virtual machines) list no real mode but do
  // have a desktop: offer that one.
  if (count == 0 && maxCount > 0 && DisplayDesktopMode(adapter, &out[0])) count = 1;
  return count;
}

bool DisplayIsInteractive() {
  const char* driver = g_openCount ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!driver) return false;
  return strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0 && strcmp(driver, "evdev") != 0;
}

DialogWindow* DialogWindowOpen(const char* title, int width, int height) {
  if (g_openCount == 0) return nullptr;
  SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!w) return nullptr;
  // The caller owns the result and gives it back through DialogWindowClose. The size is kept
  // because DialogWindowPresent takes it as the size of the picture.
  DialogWindow* d = new DialogWindow;
  d->window = w;
  d->id = SDL_GetWindowID(w);
  d->width = width;
  d->height = height;
  SDL_RaiseWindow(w);
  return d;
}

void DialogWindowPresent(DialogWindow* d, const uint32_t* pixels) {
  if (!d) return;
  // This surface belongs to the window and is not freed here. It is fetched on each call because
  // SDL invalidates it when the window is resized.
  SDL_Surface* target = SDL_GetWindowSurface(d->window);
  if (!target) return;
  // The surface wraps the caller's pixels without copying them, so they must hold width * height
  // values with no padding between rows: a 320 wide row is 1280 bytes. The blit converts them to
  // the window's own format.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels), d->width, d->height, 32, d->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (picture) {
    SDL_BlitSurface(picture, nullptr, target, nullptr);
    SDL_FreeSurface(picture);
  }
  SDL_UpdateWindowSurface(d->window);
}

bool DialogWindowNextMessage(DialogWindow* d, uint32_t* message, uintptr_t* wParam, intptr_t* lParam,
                             int timeoutMs) {
  if (!d) return false;
  SDL_Event e;
  // The deadline is fixed once, so events that are skipped do not lengthen the wait.
  Uint32 until = SDL_GetTicks() + static_cast<Uint32>(timeoutMs);
  for (;;) {
    // The unsigned difference read as signed also works when the tick count wraps: 5 ms past the
    // deadline gives -5 and ends the wait.
    int wait = static_cast<int>(until - SDL_GetTicks());
    if (wait < 0 || !SDL_WaitEventTimeout(&e, wait)) return false;
    *wParam = 0;
    *lParam = 0;
    switch (e.type) {
      // Quitting is not tied to a window, so it is reported without an id check, with the same
      // message as closing this one.
      case SDL_QUIT:
        *message = 0x0010;
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == d->id && e.window.event == SDL_WINDOWEVENT_CLOSE) {
          *message = 0x0010;
          return true;
        }
        if (e.window.windowID == d->id && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          *message = 0x000F;  // paint
          return true;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.windowID == d->id && VirtualKey(e.key.keysym.sym) != 0) {
          *message = 0x0100;
          *wParam = static_cast<uintptr_t>(VirtualKey(e.key.keysym.sym));
          return true;
        }
        break;
      case SDL_MOUSEMOTION:
        // y goes in the high 16 bits and x in the low: x 10, y 20 gives 20 * 65536 + 10 = 1310730.
        // The masks keep a negative x from overwriting y.
        if (e.motion.windowID == d->id) {
          *message = 0x0200;
          *lParam = static_cast<intptr_t>(((e.motion.y & 0xFFFF) << 16) | (e.motion.x & 0xFFFF));
          return true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID == d->id && e.button.button == SDL_BUTTON_LEFT) {
          *message = 0x0201;
          *wParam = static_cast<uintptr_t>(e.button.clicks);  // 2 for a double click
          *lParam = static_cast<intptr_t>(((e.button.y & 0xFFFF) << 16) | (e.button.x & 0xFFFF));
          return true;
        }
        break;
      case SDL_MOUSEWHEEL:
        // The wheel is reported as a press of the up or down arrow, with the codes VirtualKey
        // gives them; one event is one press, however far it turned.
        if (e.wheel.windowID == d->id && e.wheel.y != 0) {
          *message = 0x0100;
          *wParam = e.wheel.y > 0 ? 38 : 40;
          return true;
        }
        break;
      default:
        // Other events are consumed here and the loop goes on waiting.
        break;
    }
  }
}

void DialogWindowClose(DialogWindow* d) {
  if (!d) return;
  // This also releases the window's surface; d must not be used afterwards.
  SDL_DestroyWindow(d->window);
  delete d;
}
