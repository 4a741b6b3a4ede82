/*
 * Turns the platform's millisecond count into seconds, in single precision.
 */
#include "game/GameClock.h"

#include "platform/Clock.h"

GameSeconds GameClockNow() {
  return GameSeconds(ClockMilliseconds()) * 0.001f;
}
