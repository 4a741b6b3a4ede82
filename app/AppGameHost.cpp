/*
 * Forwards the game's requests to the shell's global functions and variables. In the methods that
 * share a name with a global function the leading :: is needed, as without it they would call
 * themselves forever.
 */
#include "app/AppGameHost.h"

#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"

AppGameHost g_AppGameHost;

void AppGameHost::SwitchScreen(int state) {
  ::SwitchScreen(state);
}

void AppGameHost::PreparePauseMenu() {
  ::PreparePauseMenu();
}

void AppGameHost::EndGame() {
  ::EndGame();
}

void AppGameHost::SetMouseAcquired(bool on) {
  (void)::SetMouseAcquired(on);
}

Mouse* AppGameHost::MouseDevice() const {
  return GetMouseDevice();
}

int AppGameHost::MouseSensitivity() const {
  return GetMouseSensitivityHundredths();
}

const Window* AppGameHost::KeyWindow() const {
  // Null until the application object exists.
  return gp_App ? gp_App->GetWindow() : nullptr;
}

float AppGameHost::FramesPerSecond() const {
  return g_fps;
}

bool AppGameHost::CheatKeysEnabled() const {
  return g_cheatKeysEnabled;
}
