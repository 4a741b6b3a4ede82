// A thing a running effect can follow in the effect tests and benchmarks: a
// world position and a rotation, which is all an effect reads of its host.
#pragma once

#include "platform/Math.h"

struct EffectTestHost {
  Vec3 Position;  // world units
  Vec3 Rotation;  // radians
};
