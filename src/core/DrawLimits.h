#pragma once

#include <string>

// Bounds that keep every draw pass short and defined whatever a position file holds. The
// values themselves stay as read; only what the drawing uses is bounded.

// Ten times the slider's 48 would still draw, but slowly; beyond a hundred the segments
// shrink (0.98 per segment) below a pixel anyway.
constexpr int kMaxSegments = 100;

struct SegmentCount {
  int count;     // what the drawing uses: the value truncated toward zero, within 0..kMaxSegments
  bool limited;  // the value was outside that range or not a number
};
SegmentCount segmentCountFor(double value);

// OpenGL refuses a shininess outside 0..128 and keeps the previous one; not a number gives 0.
float openGlShininess(double value);

// OpenGL works in single precision: a coordinate or an angle beyond its range becomes
// infinite there and in the scene file. A billion billion billion units is far beyond any
// view and well inside single precision.
constexpr double kMaxCoordinate = 1e30;
// The value within -kMaxCoordinate..kMaxCoordinate; unchanged inside it.
double drawableCoordinate(double value);
// The same turn in degrees, within -360..360; unchanged inside that range.
double drawableAngle(double degrees);

// The warning line for a control value the drawing could not use as it is.
std::string limitedValueWarning(const char* label, double value, double used);
