/*
 * Draws many numbers from fixed seeds and checks range, spread and repeatability, so a given
 * generator passes or fails the same way on each run.
 */
#include <gtest/gtest.h>

#include "foundation/Random.h"

TEST(Random, RangesHoldAndAreUniform) {
  SeedRandom(12345);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(RandomInt(3, 3), 3);
  int counts[2] = {0, 0};
  for (int i = 0; i < 20000; ++i) {
    int r = RandomInt(0, 1);
    ASSERT_TRUE(r == 0 || r == 1);
    ++counts[r];
  }
  // The standard deviation of a fair count here is about 71 (the root of 20000 / 4), so 400 leaves
  // more than five times that.
  EXPECT_NEAR(counts[0], 10000, 400);
  int buckets[6] = {};
  for (int i = 0; i < 60000; ++i) {
    int r = RandomInt(5, 10);
    ASSERT_GE(r, 5);
    ASSERT_LE(r, 10);
    ++buckets[r - 5];
  }
  for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
}

TEST(Random, GeneratorRangeAndSeeding) {
  SeedRandom(7);
  int first = NextRandom();
  int lo = kRandMax, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    int g = NextRandom();
    lo = g < lo ? g : lo;
    hi = g > hi ? g : hi;
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, kRandMax);
  SeedRandom(7);
  EXPECT_EQ(NextRandom(), first);
  EXPECT_EQ(RandomInt(4, 2), 4);  // an empty range returns at once instead of looping forever
}
