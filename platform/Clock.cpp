#include "platform/Clock.h"

#include <ctime>

namespace {

constexpr int64_t kCounterFrequency = 1000000;  // microseconds

bool s_virtual = false;
double s_virtualSeconds = 0.0;  // virtual time since its start
uint32_t s_virtualStartMs = 0;

double RealSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The monotonic clock's reading when the process started: seconds count from here, so they keep
// their precision whatever the machine's uptime.
const double s_processStart = RealSeconds();

double NowSeconds() {
  // With a start of 1000 ms and 0.5 s advanced this gives 1.5 s, which matches 1500 from
  // ClockMilliseconds.
  if (s_virtual) return static_cast<double>(s_virtualStartMs) * 0.001 + s_virtualSeconds;
  return RealSeconds();
}

}  // namespace

uint32_t ClockMilliseconds() {
  // Adding 0.5 rounds to the nearest millisecond, so summed steps that land just under 300 ms
  // still give 300.
  if (s_virtual) return s_virtualStartMs + static_cast<uint32_t>(s_virtualSeconds * 1000.0 + 0.5);
  // The 64-bit step makes the count wrap; converting a too large double straight to 32 bits is
  // undefined.
  return static_cast<uint32_t>(static_cast<uint64_t>(RealSeconds() * 1000.0));
}

double ClockSeconds() {
  if (s_virtual) return NowSeconds();
  return RealSeconds() - s_processStart;
}

bool ClockQueryCounter(int64_t* ticks) {
  if (!ticks) return false;
  *ticks = static_cast<int64_t>(ClockSeconds() * static_cast<double>(kCounterFrequency));
  return true;
}

bool ClockQueryFrequency(int64_t* ticksPerSecond) {
  if (!ticksPerSecond) return false;
  *ticksPerSecond = kCounterFrequency;
  return true;
}

LocalTime ClockLocalTime() {
  LocalTime out;
  tm parts{};
  if (s_virtual) {
    // A fixed midday start, so two scripted runs write the same log times.
    time_t base = 12 * 3600 + static_cast<time_t>(s_virtualSeconds);
    // gmtime_r ignores the machine's time zone.
    gmtime_r(&base, &parts);
    parts.tm_year = 126;
  } else {
    time_t now = time(nullptr);
    localtime_r(&now, &parts);
  }
  out.hour = parts.tm_hour;
  out.minute = parts.tm_min;
  out.second = parts.tm_sec;
  out.year = parts.tm_year + 1900;
  out.month = parts.tm_mon + 1;
  out.day = parts.tm_mday;
  return out;
}

void ClockUseVirtual(uint32_t startMs) {
  s_virtual = true;
  s_virtualSeconds = 0.0;
  s_virtualStartMs = startMs;
}

void ClockUseReal() {
  s_virtual = false;
}

bool ClockIsVirtual() {
  return s_virtual;
}

void ClockAdvance(double seconds) {
  // Steps of zero or less are dropped, so virtual time cannot run backwards.
  if (s_virtual && seconds > 0.0) s_virtualSeconds += seconds;
}
