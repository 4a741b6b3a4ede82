/*
 * Starts SDL video, undoes the start when SDL fell back to a screenless driver, and leaves the
 * reason in SDL_GetError, which Window::Create logs.
 */
#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

bool SdlVideoStart() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* chosen = getenv("SDL_VIDEODRIVER");
  if (chosen && chosen[0]) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no display available");
    return false;
  }
  return true;
}
