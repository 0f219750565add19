#pragma once

#include <algorithm>
#include <cmath>

// Time along a widget's width, shared by the ruler and the curve view so that a time sits
// at the same x in both: 0 s at left, the duration at left + span (window pixels).
struct TimeAxis {
  int left = 0;
  int span = 1;         // pixels, > 0
  double duration = 1;  // seconds, > 0

  // Clamped to 0 .. duration.
  double timeAt(int x) const { return std::clamp((x - left) * duration / span, 0.0, duration); }
  int xAt(double t) const { return left + static_cast<int>(std::lround(t / duration * span)); }
};

// The pixels kept clear at each end of a time axis, so the cursor and the dots at 0 and at
// the duration show whole.
constexpr int kTimeAxisMargin = 10;

inline TimeAxis timeAxisFor(int x, int w, double duration) {
  return {x + kTimeAxisMargin, std::max(1, w - 2 * kTimeAxisMargin), duration};
}
