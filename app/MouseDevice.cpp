#include "app/MouseDevice.h"

#include <memory>

#include "foundation/Log.h"
#include "game/CGame.h"
#include "platform/Mouse.h"

namespace {

std::unique_ptr<Mouse> g_mouse;
int g_mouseSensitivity = kDefaultMouseSensitivity;

}  // namespace

HRESULT StartMouse(Window* window) {
  g_mouse.reset();
  auto mouse = std::make_unique<Mouse>();
  HRESULT hr = mouse->Start(window);
  if (Failed(hr)) return hr;
  g_mouse = std::move(mouse);
  return S_OK;
}

int SetMouseAcquired(bool on) {
  if (!g_mouse) return 1;
  if (on)
    g_mouse->Acquire();
  else
    g_mouse->Unacquire();
  // Movement gathered under the other mode must not steer the hero.
  if (gp_Game) gp_Game->ResetMouseMovement();
  return 0;
}

void FreeDirectInput() {
  if (g_mouse) {
    g_mouse->Unacquire();
    g_mouse->Free();
    g_mouse.reset();
  }
  LogMessage("FreeDirectInput()");
}

void ReleaseMouseDevice() {
  if (!g_mouse) return;
  g_mouse->Free();
  g_mouse.reset();
}

Mouse* GetMouseDevice() {
  return g_mouse.get();
}

float GetMouseSensitivity() {
  return static_cast<float>(g_mouseSensitivity) / 100.0f;
}

void SetMouseSensitivity(float x) {
  // The product is formed in double precision: 0.57f * 100 is 56.99999..., which
  // truncates to 56 as the stored setting always has (in float it rounds to 57).
  g_mouseSensitivity = static_cast<int>(static_cast<double>(x) * 100.0);
}

int GetMouseSensitivityHundredths() {
  return g_mouseSensitivity;
}
