// Level resources: the loading screen and what the device must hold for a level.

#include "foundation/Log.h"
#include "game/CGame.h"
#include "objects/CVOClasses.h"

int CGame::ShowLoadingMsg() {
  LogMessage("CGame::ShowLoadingMsg()");
  // Connects to the render device and the sprite manager: title, background, lines and "Loading...".
  return 0;
}

void CGame::RestoreDeviceObjects() {
  LogMessage("CGame::RestoreDeviceObjects(): STARTED");
  // Connects to the model collection; without it nothing of the level can be loaded.
  LogMessage("CGame::RestoreDeviceObjects(): gp_ModelCollection = NULL");
}
