// The displays and their video modes, as the display setup sees them, and a
// small top-level window for the setup dialog. Formats are given as the
// device interface numbers them (22 for 32-bit XRGB, 23 for 16-bit RGB565...).
//
// Caller rules: DisplayOpen before any other call (it may be called again; a
// matching DisplayClose each time); without any display DisplayOpen fails and
// DisplayAdapterCount is 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct DisplayModeDesc {
  int width = 0, height = 0;
  int format = 0;       // device-interface format number
  int refreshRate = 0;  // Hz, 0 when unknown
};

// Starts the display services; false when no display is available.
[[nodiscard]] bool DisplayOpen();
void DisplayClose();

// Number of displays (adapters), 0 when none.
int DisplayAdapterCount();
// Display name, cut to outSize-1; false for a bad index.
bool DisplayAdapterName(int adapter, char* out, size_t outSize);
// Current desktop mode of the display.
bool DisplayDesktopMode(int adapter, DisplayModeDesc* out);
// Every full-screen mode the display offers (as reported, duplicates of other
// refresh rates included), at most maxCount; returns the count.
int DisplayModes(int adapter, DisplayModeDesc* out, int maxCount);
// True when a person can see and answer a window (not an offscreen or dummy video driver).
bool DisplayIsInteractive();

// A small fixed-size top-level window showing a picture the caller draws,
// delivering input as window messages (key down 0x100 with virtual-key codes,
// mouse move 0x200, left button down 0x201, close 0x10).
struct DialogWindow;  // opaque
[[nodiscard]] DialogWindow* DialogWindowOpen(const char* title, int width, int height);
// Shows a width x height picture of 0xAARRGGBB pixels (rows top-down).
void DialogWindowPresent(DialogWindow* window, const uint32_t* pixels);
// Waits up to timeoutMs for the next message; false when none came.
bool DialogWindowNextMessage(DialogWindow* window, uint32_t* message, uintptr_t* wParam, intptr_t* lParam,
                             int timeoutMs);
void DialogWindowClose(DialogWindow* window);
