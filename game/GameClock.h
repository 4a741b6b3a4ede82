// The game's clock and the type every game time is counted in. The shell
// reads it once a frame and hands the value to CGame::UpdateGameMode; inside
// the game it is read only for moments that fall outside a frame's update:
// the end of a level's loading and a pause toggled by a window message.
#pragma once

using GameSeconds = float;  // seconds of the game clock

// The game clock now.
[[nodiscard]] GameSeconds GameClockNow();

// A recording hears every reading of the game clock, and a playback gives them back: the tap gets the
// clock's value and returns the one the game uses. nullptr (the default): no tap.
using GameClockTap = GameSeconds (*)(GameSeconds clock);
void SetGameClockTap(GameClockTap tap);
