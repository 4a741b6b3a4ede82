// The game's clock and the type every game time is counted in: seconds since the process started,
// in double precision, so a frame's step is as fine after days of uptime as after a second. The
// shell reads it once a frame and hands the value to CGame::UpdateGameMode; inside the game it is
// read only for moments that fall outside a frame's update: the end of a level's loading and a
// pause toggled by a window message.
#pragma once

using GameSeconds = double;  // seconds of the game clock

// The game clock now.
[[nodiscard]] GameSeconds GameClockNow();

// A clock to count game time on instead of the platform's: seconds since any origin (a machine's
// boot, say). Game time then counts from its reading at this call. nullptr goes back to the
// platform clock. For tests.
using GameClockSource = double (*)();
void SetGameClockSource(GameClockSource source);

// A recording hears every reading of the game clock, and a playback gives them back: the tap gets the
// clock's value and returns the one the game uses. nullptr (the default): no tap.
using GameClockTap = GameSeconds (*)(GameSeconds clock);
void SetGameClockTap(GameClockTap tap);
