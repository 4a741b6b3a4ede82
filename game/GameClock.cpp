#include "game/GameClock.h"

#include "platform/Clock.h"

namespace {

GameClockTap g_clockTap = nullptr;

}  // namespace

GameSeconds GameClockNow() {
  const GameSeconds clock = GameSeconds(ClockMilliseconds()) * 0.001f;
  return g_clockTap ? g_clockTap(clock) : clock;
}

void SetGameClockTap(GameClockTap tap) {
  g_clockTap = tap;
}
