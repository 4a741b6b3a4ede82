// The one clock of the program: millisecond tick count, high-resolution
// counter and local time. A scripted run switches it to a virtual clock that
// advances a fixed step per frame, so the same input gives the same frames.
#pragma once

#include <cstdint>

struct LocalTime {
  int hour = 0, minute = 0, second = 0;
  int year = 0, month = 0, day = 0;
};

// Milliseconds since an arbitrary start (wraps like a 32-bit tick count): for seeds and log times,
// never for measuring play.
uint32_t ClockMilliseconds();
// Seconds since the process started, in double precision (the virtual clock: its start plus the
// seconds it was advanced). What the game, the front end, effects and menus read.
double ClockSeconds();
// High-resolution counter and its frequency; false when none is available.
bool ClockQueryCounter(int64_t* ticks);
bool ClockQueryFrequency(int64_t* ticksPerSecond);
// Wall-clock local time (the virtual clock reports a fixed date and time plus its elapsed seconds).
LocalTime ClockLocalTime();

// Switches to the virtual clock: time starts at startMs and moves only by ClockAdvance.
void ClockUseVirtual(uint32_t startMs = 1000);
// Back to the real clock.
void ClockUseReal();
bool ClockIsVirtual();
// Moves the virtual clock forward by seconds (no effect on the real clock).
void ClockAdvance(double seconds);
