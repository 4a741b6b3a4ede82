/*
 * Hands an object's values out one by one, moving a shared cursor forward only once a value has
 * passed its checks. A failed single read therefore leaves the value for another attempt.
 * ReadFloats and ReadCount build on those single reads and check the remaining values first.
 */
#include "media/XFileObject.h"

#include <strings.h>

#include <cfloat>
#include <cmath>

bool XFileObject::IsType(const char* templateName) const {
  return strcasecmp(type.c_str(), templateName) == 0;
}

bool XValueCursor::ReadU32(uint32_t* out) {
  if (Left() == 0) return false;
  const XValue& v = object_.values[next_];
  if (v.stringIndex >= 0) return false;
  // Range check before the conversion: a cast of an out-of-range double is undefined.
  if (!(v.number >= 0.0 && v.number <= 4294967295.0) || v.number != std::floor(v.number)) return false;
  *out = static_cast<uint32_t>(v.number);
  ++next_;
  return true;
}

bool XValueCursor::ReadFloat(float* out) {
  if (Left() == 0) return false;
  const XValue& v = object_.values[next_];
  if (v.stringIndex >= 0) return false;
  double d = v.number;
  if (!std::isfinite(d)) d = 0.0;
  if (d > FLT_MAX) d = FLT_MAX;
  if (d < -FLT_MAX) d = -FLT_MAX;
  *out = static_cast<float>(d);
  ++next_;
  return true;
}

// A string among the count values stops the loop, leaving the floats before it written and
// consumed.
bool XValueCursor::ReadFloats(float* out, size_t count) {
  if (Left() < count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ReadFloat(&out[i])) return false;
  return true;
}

bool XValueCursor::ReadString(std::string* out) {
  if (Left() == 0) return false;
  const XValue& v = object_.values[next_];
  if (v.stringIndex < 0 || static_cast<size_t>(v.stringIndex) >= object_.strings.size()) return false;
  *out = object_.strings[static_cast<size_t>(v.stringIndex)];
  ++next_;
  return true;
}

bool XValueCursor::ReadCount(uint32_t* out, size_t perCount) {
  uint32_t n = 0;
  if (!ReadU32(&n)) return false;
  // The 64-bit product cannot wrap: with 10 values left and perCount 3, n = 3 passes and n = 4
  // fails, its count already consumed.
  if (perCount > 0 && static_cast<uint64_t>(n) * perCount > Left()) return false;
  *out = n;
  return true;
}
