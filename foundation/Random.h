// The process-wide pseudo-random generator (values 0 to 32767), seeded once at
// start with the millisecond tick count.
#pragma once

constexpr int kRandMax = 32767;

// Seeds the process-wide generator.
void SeedRandom(unsigned seed);
// Next value of the process-wide generator, 0 to kRandMax.
int NextRandom();
// Uniform integer in [lo, hi] by rejection, 0 <= lo <= hi.
int RandomInt(int lo, int hi);
