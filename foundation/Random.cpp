#include "foundation/Random.h"

#include <cmath>

namespace {

unsigned s_state = 1;

}  // namespace

void SeedRandom(unsigned seed) {
  s_state = seed;
}

int NextRandom() {
  // The classic 32-bit linear congruential step, high 15 bits out.
  s_state = s_state * 214013u + 2531011u;
  return static_cast<int>((s_state >> 16) & 0x7FFF);
}

int RandomInt(int lo, int hi) {
  if (hi < lo) return lo;  // an empty range would never end the loop
  const float span = static_cast<float>(static_cast<double>(hi) + 1.0);
  for (;;) {
    double u = static_cast<double>(NextRandom()) / kRandMax;
    float product = static_cast<float>(u) * span;
    double candidate = static_cast<double>(lo) + std::floor(static_cast<double>(product));
    if (candidate >= lo && candidate <= hi) return static_cast<int>(candidate);
  }
}
