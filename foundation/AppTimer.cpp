#include "foundation/AppTimer.h"

#include <cstdint>

#include "platform/Clock.h"

namespace {

struct TimerState {
  bool initialised = false;
  bool highResolution = false;
  int64_t ticksPerSecond = 0;
  // High-resolution mode: counter values; fallback mode: seconds.
  int64_t base = 0, lastElapsed = 0, stop = 0;
  double baseS = 0, lastElapsedS = 0, stopS = 0;
};

TimerState s_timer;

struct FpsState {
  unsigned frames = 0;
  float lastTime = 0.0f;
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

float HighResolution(int command) {
  TimerState& t = s_timer;
  int64_t now = 0;
  if (t.stop != 0 && command != TIME_START && command != TIME_ABSOLUTE) {
    now = t.stop;
  } else {
    ClockQueryCounter(&now);
  }
  const double freq = static_cast<double>(t.ticksPerSecond);
  switch (command) {
    case TIME_RESET:
      t.base = now;
      t.lastElapsed = now;
      return 0.0f;
    case TIME_START:
      // With the timer running (stop 0) the first start makes application time count from now.
      t.base += now - t.stop;
      t.stop = 0;
      t.lastElapsed = now;
      return 0.0f;
    case TIME_STOP:
      t.stop = now;
      t.lastElapsed = now;
      return 0.0f;
    case TIME_STEP:
      t.stop += t.ticksPerSecond / 10;
      return 0.0f;
    case TIME_ABSOLUTE:
      return static_cast<float>(static_cast<double>(now) / freq);
    case TIME_APP:
      return static_cast<float>(static_cast<double>(now - t.base) / freq);
    case TIME_ELAPSED: {
      double elapsed = static_cast<double>(now - t.lastElapsed) / freq;
      t.lastElapsed = now;
      return static_cast<float>(elapsed);
    }
    default:
      return -1.0f;
  }
}

float Fallback(int command) {
  TimerState& t = s_timer;
  double now;
  if (t.stopS != 0.0 && command != TIME_START && command != TIME_ABSOLUTE) {
    now = t.stopS;
  } else {
    now = ClockMilliseconds() * 0.001;
  }
  switch (command) {
    case TIME_RESET:
      t.baseS = now;
      t.lastElapsedS = now;
      return 0.0f;
    case TIME_START:
      t.baseS += now - t.stopS;
      t.stopS = 0.0;
      t.lastElapsedS = now;
      return 0.0f;
    case TIME_STOP:
      t.stopS = now;
      return 0.0f;
    case TIME_STEP:
      t.stopS += 0.1;
      return 0.0f;
    case TIME_ABSOLUTE:
      return static_cast<float>(now);
    case TIME_APP:
      return static_cast<float>(now - t.baseS);
    case TIME_ELAPSED: {
      double elapsed = now - t.lastElapsedS;
      t.lastElapsedS = now;
      return static_cast<float>(elapsed);
    }
    default:
      return -1.0f;
  }
}

}  // namespace

float AppTimer(int command) {
  InitTimer();
  return s_timer.highResolution ? HighResolution(command) : Fallback(command);
}

float MeasureFps() {
  ++s_fps.frames;
  float now = static_cast<float>(ClockMilliseconds()) * 0.001f;
  if (now - s_fps.lastTime > 1.0f) {
    s_fps.rate = static_cast<float>(s_fps.frames) / (now - s_fps.lastTime);
    s_fps.frames = 0;
    s_fps.lastTime = now;
  }
  return s_fps.rate;
}

void ResetAppTimerState() {
  s_timer = TimerState();
  s_fps = FpsState();
}
