#include "core/DrawLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SegmentCount segmentCountFor(double value) {
  // Compared as doubles: converting an out-of-range double to int is undefined.
  if (!(value >= 0)) return {0, !(value > -1)};  // -0.5 truncates to 0 like any small value
  if (value >= kMaxSegments + 1) return {kMaxSegments, true};
  return {static_cast<int>(value), false};
}

float openGlShininess(double value) {
  if (!(value >= 0)) return 0;
  return value > 128 ? 128.0f : static_cast<float>(value);
}

double drawableCoordinate(double value) {
  return std::max(-kMaxCoordinate, std::min(value, kMaxCoordinate));
}

double drawableAngle(double degrees) { return std::fmod(degrees, 360.0); }

std::string limitedValueWarning(const char* label, double value, double used) {
  char line[256];
  std::snprintf(line, sizeof line, "Warning: \"%s\" is %g; drawing with %g instead.", label, value,
                used);
  return line;
}
