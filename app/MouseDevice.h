// The game's mouse: one buffered, exclusive device that the game reads while
// a mission runs (screen state 4), released everywhere else so the front end
// works from window messages; and the mouse-sensitivity setting in hundredths.
// Main thread only. StartMouse runs once, from the window's create message.
#pragma once

#include "platform/Result.h"

class Window;
class Mouse;

constexpr int kDefaultMouseSensitivity = 50;  // hundredths: 0.5

// Starts the buffered mouse for the window; 0, or a negative code (no mouse then).
[[nodiscard]] HRESULT StartMouse(Window* window);
// Acquires (true) or releases (false) the mouse and clears the game's gathered
// mouse movement; 1 without a mouse device (nothing done), else 0.
int SetMouseAcquired(bool on);
// Releases the mouse and the device; logs "FreeDirectInput()".
void FreeDirectInput();
// Drops the device without logging (the application's teardown after a failed start).
void ReleaseMouseDevice();
// The device the game polls; nullptr when StartMouse failed or before it ran.
Mouse* GetMouseDevice();

// Sensitivity / 100.
float GetMouseSensitivity();
// Sensitivity := x * 100, truncated toward zero (0.57 stores 56).
void SetMouseSensitivity(float x);
// The stored value in hundredths.
int GetMouseSensitivityHundredths();
