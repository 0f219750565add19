#pragma once

#include <algorithm>
#include <cmath>

#include "trace/Vec3.h"

// An axis-aligned box in world coordinates; empty until something is added.
struct Bounds {
  Vec3 low{INFINITY, INFINITY, INFINITY};
  Vec3 high{-INFINITY, -INFINITY, -INFINITY};

  void add(const Vec3& p) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  void add(const Bounds& b) {
    low = {std::min(low.x, b.low.x), std::min(low.y, b.low.y), std::min(low.z, b.low.z)};
    high = {std::max(high.x, b.high.x), std::max(high.y, b.high.y), std::max(high.z, b.high.z)};
  }
  Vec3 centre() const { return (low + high) * 0.5; }
  double surfaceArea() const {
    if (high.x < low.x) return 0;
    const Vec3 e = high - low;
    return 2 * (e.x * e.y + e.y * e.z + e.z * e.x);
  }
};
