#include "game/GameClock.h"

#include "platform/Clock.h"

namespace {

GameClockSource s_source = nullptr;
double s_origin = 0.0;  // the source's reading where game time is 0
GameClockTap s_tap = nullptr;

GameSeconds ClockReading() {
  if (s_source != nullptr) return s_source() - s_origin;
  return ClockSeconds();
}

}  // namespace

GameSeconds GameClockNow() {
  const GameSeconds clock = ClockReading();
  return s_tap ? s_tap(clock) : clock;
}

void SetGameClockSource(GameClockSource source) {
  s_source = source;
  s_origin = source != nullptr ? source() : 0.0;
}

void SetGameClockTap(GameClockTap tap) {
  s_tap = tap;
}
