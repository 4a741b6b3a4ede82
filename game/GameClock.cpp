#include "game/GameClock.h"

#include "platform/Clock.h"

namespace {

GameClockSource s_source = nullptr;
double s_origin = 0.0;  // the source's reading where game time is 0

}  // namespace

GameSeconds GameClockNow() {
  if (s_source != nullptr) return s_source() - s_origin;
  return ClockSeconds();
}

void SetGameClockSource(GameClockSource source) {
  s_source = source;
  s_origin = source != nullptr ? source() : 0.0;
}
