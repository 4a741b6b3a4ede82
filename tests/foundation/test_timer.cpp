/*
 * Runs AppTimer and MeasureFps on a virtual clock, so time moves only through ClockAdvance and
 * expected readings are sums of the advances. Timer state outlives a call, so the fixture resets
 * it before each test. The real clock returns afterwards.
 */
#include <gtest/gtest.h>

#include "foundation/AppTimer.h"
#include "platform/Clock.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClockUseVirtual(5000);
    ResetAppTimerState();
  }
  void TearDown() override { ClockUseReal(); }
};

}  // namespace

TEST_F(TimerTest, StartMakesApplicationTimeCountFromThere) {
  ClockAdvance(3.0);
  AppTimer(TIME_START);
  EXPECT_NEAR(AppTimer(TIME_APP), 0.0f, 1e-4);
  ClockAdvance(0.5);
  EXPECT_NEAR(AppTimer(TIME_APP), 0.5f, 1e-4);
  // Absolute time ignores TIME_START: 5.0 s from the 5000 set in SetUp, plus 3.0 and 0.5.
  EXPECT_NEAR(AppTimer(TIME_ABSOLUTE), 8.5f, 1e-3);
}

TEST_F(TimerTest, ElapsedTwiceInARowIsNearlyZero) {
  AppTimer(TIME_START);
  ClockAdvance(0.25);
  EXPECT_NEAR(AppTimer(TIME_ELAPSED), 0.25f, 1e-4);
  // The reading above restarted the interval, and the clock has not moved since.
  EXPECT_NEAR(AppTimer(TIME_ELAPSED), 0.0f, 1e-6);
}

TEST_F(TimerTest, StoppedTimerFreezesAndStepsByATenth) {
  AppTimer(TIME_START);
  ClockAdvance(1.0);
  AppTimer(TIME_STOP);
  const float frozen = AppTimer(TIME_APP);
  ClockAdvance(2.0);
  EXPECT_FLOAT_EQ(AppTimer(TIME_APP), frozen);
  EXPECT_FLOAT_EQ(AppTimer(TIME_ELAPSED), 0.0f);
  AppTimer(TIME_STEP);
  AppTimer(TIME_STEP);
  AppTimer(TIME_STEP);
  EXPECT_NEAR(AppTimer(TIME_APP), frozen + 0.3f, 1e-4);
  AppTimer(TIME_START);
  // Continues from the frozen (stepped) value without a jump.
  EXPECT_NEAR(AppTimer(TIME_APP), frozen + 0.3f, 1e-4);
  // The 2.0 s that passed while stopped stay out: 0.3 stepped plus 0.2 running gives 0.5.
  ClockAdvance(0.2);
  EXPECT_NEAR(AppTimer(TIME_APP), frozen + 0.5f, 1e-4);
}

TEST_F(TimerTest, ResetAndUnknownCommands) {
  AppTimer(TIME_START);
  ClockAdvance(4.0);
  EXPECT_EQ(AppTimer(TIME_RESET), 0.0f);
  EXPECT_NEAR(AppTimer(TIME_APP), 0.0f, 1e-6);
  EXPECT_EQ(AppTimer(7), -1.0f);
  EXPECT_EQ(AppTimer(-1), -1.0f);
}

TEST_F(TimerTest, FrameRateOnceASecond) {
  // The first call measures against time 0, so its rate is tiny.
  ResetAppTimerState();
  EXPECT_LT(MeasureFps(), 1.0f);
  float rate = 0;
  int changes = 0;
  float previous = -1;
  for (int i = 0; i < 120; ++i) {
    ClockAdvance(2.0 / 120);
    rate = MeasureFps();
    // With previous starting at -1 the first pass counts as a change; the loop's 2 simulated
    // seconds leave room for two more.
    if (rate != previous) ++changes;
    previous = rate;
  }
  EXPECT_NEAR(rate, 60.0f, 1.0f);
  EXPECT_LE(changes, 3);  // at most one new value per second
}
