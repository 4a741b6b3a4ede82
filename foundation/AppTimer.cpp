#include "foundation/AppTimer.h"

#include <cstdint>

#include "platform/Clock.h"

namespace {

// The instants of one mode: counter ticks (high resolution) or seconds (fallback).
template <typename Instant>
struct Instants {
  // A stop of 0 means the timer is running; any other value is the instant at which it stands
  // still.
  Instant base = 0, lastElapsed = 0, stop = 0;
};

struct TimerState {
  bool initialised = false;
  bool highResolution = false;
  int64_t ticksPerSecond = 0;
  Instants<int64_t> ticks;
  Instants<double> seconds;
};

TimerState s_timer;

struct FpsState {
  unsigned frames = 0;
  double lastTime = 0.0;  // clock seconds
  float rate = 0.0f;
};

FpsState s_fps;

void InitTimer() {
  if (s_timer.initialised) return;
  s_timer.initialised = true;
  int64_t freq = 0;
  s_timer.highResolution = ClockQueryFrequency(&freq) && freq > 0;
  s_timer.ticksPerSecond = freq;
}

// The unnamed parameter only selects the overload for the instant type, ticks here and seconds
// below.
int64_t ReadClock(int64_t) {
  int64_t now = 0;
  ClockQueryCounter(&now);
  return now;
}

double ReadClock(double) {
  return ClockSeconds();
}

// One command on the instants of a mode; perSecond converts instants to seconds
// and step is a tenth of a second in instants.
template <typename Instant>
float Command(Instants<Instant>& t, int command, double perSecond, Instant step, bool stopResetsElapsed) {
  Instant now;
  if (t.stop != 0 && command != TIME_START && command != TIME_ABSOLUTE) {
    now = t.stop;
  } else {
    now = ReadClock(Instant{});
  }
  switch (command) {
    case TIME_RESET:
      t.base = now;
      t.lastElapsed = now;
      return 0.0f;
    // Resuming moves base on by the length of the pause. With base 40, stop 100 and now 150, base
    // becomes 90 and application time goes on from 60.
    case TIME_START:
      // With the timer running (stop 0) the first start makes application time count from now.
      t.base += now - t.stop;
      t.stop = 0;
      t.lastElapsed = now;
      return 0.0f;
    case TIME_STOP:
      t.stop = now;
      if (stopResetsElapsed) t.lastElapsed = now;
      return 0.0f;
    case TIME_STEP:
      // On a stopped timer this moves the frozen instant on, so the next TIME_ELAPSED reports the
      // tenth of a second.
      t.stop += step;
      return 0.0f;
    case TIME_ABSOLUTE:
      return static_cast<float>(static_cast<double>(now) / perSecond);
    case TIME_APP:
      return static_cast<float>(static_cast<double>(now - t.base) / perSecond);
    case TIME_ELAPSED: {
      double elapsed = static_cast<double>(now - t.lastElapsed) / perSecond;
      t.lastElapsed = now;
      return static_cast<float>(elapsed);
    }
    default:
      return -1.0f;
  }
}

}  // namespace

float AppTimer(int command) {
  InitTimer();
  if (s_timer.highResolution) {
    return Command(s_timer.ticks, command, static_cast<double>(s_timer.ticksPerSecond),
                   s_timer.ticksPerSecond / 10, true);
  }
  return Command(s_timer.seconds, command, 1.0, 0.1, false);
}

float MeasureFps() {
  ++s_fps.frames;
  const double now = ClockSeconds();
  if (now - s_fps.lastTime > 1.0) {
    s_fps.rate = static_cast<float>(static_cast<double>(s_fps.frames) / (now - s_fps.lastTime));
    s_fps.frames = 0;
    s_fps.lastTime = now;
  }
  return s_fps.rate;
}

void ResetAppTimerState() {
  s_timer = TimerState();
  s_fps = FpsState();
}
