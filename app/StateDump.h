// The state dump of scripted runs: after a given frame (or the run's last) the
// game's state goes to a file as one JSON object: frame, screen, gameMode,
// gameTime, camera, hero, mission, viewport and objects (one entry per active
// object). Tests and players checking a run read it; numbers are numbers.
#pragma once

#include <string>

#include "game/GameState.h"

// The name of a screen state ("SCREEN_GAME", ...); "SCREEN_UNKNOWN" for another number.
const char* ScreenStateName(int state);
// The JSON text of one dump (ends with a line break).
std::string StateDumpJson(long frame, int screenState, const GameStateSnapshot& state);
// Writes the dump of the running game (gp_Game) after frame to path; false when it cannot be written.
bool WriteStateDump(const char* path, long frame);
