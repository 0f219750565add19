#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/AnimationCurve.h"

namespace {

using Keys = std::vector<AnimationKey>;

// Uneven spacing: slopes d = 2, 0.5, -3 over intervals 1, 2, 1 seconds long.
const Keys kUneven = {{0, 0}, {1, 2}, {3, 3}, {4, 0}};

struct ValueCase {
  Interpolation interpolation;
  Keys keys;
  double t;
  double value;
};

// Cubic values by hand: v = h00 v0 + h10 h m0 + h01 v1 + h11 h m1. On kUneven Catmull-Rom
// has m = 2, 1, -2/3, -3; Steffen m = 2, 2 min(2, 0.5, 1.5 / 2) = 1, 0 (a peak), -3.
TEST(AnimationCurve, ValuesAtTimes) {
  const Interpolation kinds[] = {Interpolation::Step, Interpolation::Linear,
                                 Interpolation::CatmullRom, Interpolation::Smooth};
  std::vector<ValueCase> cases;
  for (Interpolation kind : kinds) {
    // Every kind holds the end values outside the keys and passes through each key.
    cases.push_back({kind, kUneven, -1, 0});
    cases.push_back({kind, kUneven, 0, 0});
    cases.push_back({kind, kUneven, 1, 2});
    cases.push_back({kind, kUneven, 3, 3});
    cases.push_back({kind, kUneven, 4, 0});
    cases.push_back({kind, kUneven, 100, 0});
    cases.push_back({kind, kUneven, NAN, 0});
    cases.push_back({kind, {{2, 7}}, 0, 7});  // one key: a constant
    cases.push_back({kind, {{2, 7}}, 2, 7});
    cases.push_back({kind, {{2, 7}}, 5, 7});
    cases.push_back({kind, {}, 1, 0});
    // Two keys: both cubic kinds take the line's slope at both ends, so give the line.
    cases.push_back({kind, {{1, 10}, {3, 20}}, 1.5, kind == Interpolation::Step ? 10 : 12.5});
  }
  const ValueCase handComputed[] = {
      {Interpolation::Step, kUneven, 0.999, 0},
      {Interpolation::Step, kUneven, 2, 2},
      {Interpolation::Step, kUneven, 3.5, 3},
      {Interpolation::Linear, kUneven, 0.5, 1},
      {Interpolation::Linear, kUneven, 2, 2.5},
      {Interpolation::Linear, kUneven, 3.25, 2.25},
      {Interpolation::CatmullRom, kUneven, 0.25, 0.546875},
      {Interpolation::CatmullRom, kUneven, 0.5, 1.125},
      {Interpolation::CatmullRom, kUneven, 2, 35.0 / 12},  // 1 + 0.25 + 1.5 + 1/6
      {Interpolation::CatmullRom, kUneven, 3.5, 43.0 / 24},
      {Interpolation::Smooth, kUneven, 0.25, 0.546875},
      {Interpolation::Smooth, kUneven, 2, 2.75},
      {Interpolation::Smooth, kUneven, 3.5, 1.875},
      // Keys on a line: the slope limit |p| / 2 makes each inner tangent the line's slope.
      {Interpolation::Smooth, {{0, 0}, {1, 1}, {3, 3}}, 2, 2},
      {Interpolation::Smooth, {{0, 0}, {1, 1}, {3, 3}}, 0.3, 0.3},
  };
  cases.insert(cases.end(), std::begin(handComputed), std::end(handComputed));

  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << interpolationName(c.interpolation) << " with "
                                    << c.keys.size() << " keys at t = " << c.t);
    const AnimationCurve curve(c.interpolation, c.keys);
    EXPECT_NEAR(curve.valueAt(c.t), c.value, 1e-12);
  }
}

// Sets where a cubic with looser tangents would overshoot: peaks, steps, plateaus, very
// uneven spacing, keys a tiny time apart and values near the limits of a double.
TEST(AnimationCurve, SmoothStaysBetweenTheKeysOfEachInterval) {
  const Keys sets[] = {
      {{0, 0}, {1, 10}, {2, 0}},                 // the end intervals run into a peak
      {{0, 0}, {1, 1}, {1.001, 100}, {4, 101}},  // a near jump after a gentle rise
      {{0, 5}, {0.01, 5}, {3, 5}, {3.5, -5}},    // a plateau, then a drop
      {{0, 0}, {0.1, 1}, {0.2, 0}, {0.3, 1}, {0.4, 0}, {10, 1}},
      {{0, 1}, {1e-9, 2}, {50, 3}, {50.000001, -7}, {100, 1e6}},
      {{0, -2.5e17}, {1, 0.1}, {2, 1e-300}, {3, 2.5e17}},
      {{0, -1.7e308}, {1, 1.7e308}, {2, 1.7e308}, {3, -DBL_MAX}},
      {{0, 0}, {1e-300, 1}, {1, 2}, {1 + 1e-15, 1e300}},
      {{0, 3}, {5e-324, 4}, {1e-323, 3}},
  };
  for (const Keys& keys : sets) {
    const AnimationCurve curve(Interpolation::Smooth, keys);
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
      const double low = std::min(keys[k].value, keys[k + 1].value);
      const double high = std::max(keys[k].value, keys[k + 1].value);
      const double rounding = 1e-13 * std::max(std::fabs(low), std::fabs(high));
      const double h = keys[k + 1].time - keys[k].time;
      for (int i = 0; i <= 1000; ++i) {
        const double t = keys[k].time + h * (i / 1000.0);
        const double v = curve.valueAt(t);
        ASSERT_TRUE(v >= low - rounding && v <= high + rounding)
            << "interval " << k << " starting at " << keys[k].time << ", t = " << t << ": " << v
            << " outside " << low << " .. " << high;
      }
    }
  }
}

TEST(AnimationCurve, ValuesNearTheLimitsOfADoubleStayFinite) {
  const Keys keys = {{0, -DBL_MAX}, {1e-310, DBL_MAX}, {1, -DBL_MAX}, {2, DBL_MAX}};
  for (Interpolation kind : {Interpolation::Step, Interpolation::Linear, Interpolation::Smooth}) {
    const AnimationCurve curve(kind, keys);
    for (double t : {0.0, 5e-311, 1e-310, 0.5, 1.5, 2.0}) {
      EXPECT_TRUE(std::isfinite(curve.valueAt(t))) << interpolationName(kind) << " at " << t;
    }
  }
  // Catmull-Rom may overshoot past the largest double, but never gives not-a-number.
  const AnimationCurve catmullRom(Interpolation::CatmullRom, keys);
  for (double t : {5e-311, 0.5, 1.5}) EXPECT_FALSE(std::isnan(catmullRom.valueAt(t))) << t;
}

TEST(AnimationCurve, InterpolationNamesReadBack) {
  for (Interpolation kind : {Interpolation::Step, Interpolation::Linear, Interpolation::CatmullRom,
                             Interpolation::Smooth}) {
    Interpolation found = Interpolation::Step;
    EXPECT_TRUE(findInterpolation(interpolationName(kind), found));
    EXPECT_EQ(found, kind);
  }
  Interpolation found;
  EXPECT_STREQ(interpolationName(Interpolation::CatmullRom), "catmull-rom");
  EXPECT_FALSE(findInterpolation("Smooth", found));
  EXPECT_FALSE(findInterpolation("cubic", found));
}

TEST(AnimationCurve, EditingKeepsKeysInOrder) {
  AnimationCurve curve(Interpolation::Linear, {});
  curve.setKey(2, 20);
  curve.setKey(0, 0);
  curve.setKey(1, 10);
  curve.setKey(2, 25);  // replaces
  EXPECT_EQ(curve.keys, (Keys{{0, 0}, {1, 10}, {2, 25}}));

  EXPECT_FALSE(curve.removeKey(1.5));
  EXPECT_TRUE(curve.removeKey(1));
  EXPECT_EQ(curve.keys, (Keys{{0, 0}, {2, 25}}));

  curve.setKey(1, 10);
  curve.moveKey(1, 1.5, -4);
  EXPECT_EQ(curve.keys[1], (AnimationKey{1.5, -4}));
  // Dragged past a neighbour, a key stops just short of it.
  curve.moveKey(1, 7, 3);
  EXPECT_EQ(curve.keys[1], (AnimationKey{std::nextafter(2.0, 0.0), 3}));
  curve.moveKey(1, -1, 3);
  EXPECT_EQ(curve.keys[1], (AnimationKey{std::nextafter(0.0, 1.0), 3}));
  curve.moveKey(0, -1, 1);  // the first key has no neighbour before it
  EXPECT_EQ(curve.keys[0], (AnimationKey{-1, 1}));
}

}  // namespace
