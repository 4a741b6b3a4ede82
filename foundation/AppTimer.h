// Application timer and frame-rate counter of the frame loop. Main thread only.
#pragma once

enum TIMER_COMMAND {
  TIME_RESET = 0,
  TIME_START = 1,
  TIME_STOP = 2,
  TIME_STEP = 3,
  TIME_ABSOLUTE = 4,
  TIME_APP = 5,
  TIME_ELAPSED = 6,
};

// Performs one timer command and returns its result in seconds (-1.0 for an unknown one).
float AppTimer(int command);
// Counts one frame and returns the rate measured at most once per second.
float MeasureFps();
// Forgets all timer and frame-rate state, as at process start (tests, scripted runs).
void ResetAppTimerState();
