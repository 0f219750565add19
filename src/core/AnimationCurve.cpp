#include "core/AnimationCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

const char* const kInterpolationNames[] = {"step", "linear", "catmull-rom", "smooth"};

// Differences of values beyond this could overflow, so such keys are evaluated at an eighth
// of their size: a power of two, so the scaling itself is exact.
constexpr double kLargeValue = DBL_MAX / 8;

double signOf(double x) { return (x > 0) - (x < 0); }

// The keys around one interval, with values scaled as kLargeValue asks.
class ScaledKeys {
 public:
  ScaledKeys(const std::vector<AnimationKey>& keys, int first, int last) : keys_(keys) {
    for (int i = std::max(first, 0); i <= std::min(last, lastIndex()); ++i) {
      if (std::fabs(keys[i].value) > kLargeValue) scale_ = 0.125;
    }
  }

  int lastIndex() const { return static_cast<int>(keys_.size()) - 1; }
  double scale() const { return scale_; }
  double value(int i) const { return keys_[i].value * scale_; }
  double time(int i) const { return keys_[i].time; }
  double rise(int i) const { return value(i + 1) - value(i); }  // v[i+1] - v[i]
  double length(int i) const { return time(i + 1) - time(i); }  // h[i]

 private:
  const std::vector<AnimationKey>& keys_;
  double scale_ = 1;
};

// The tangents below are h * m[i]: the slope at key i times the length h of the interval it
// is used on, h[i - 1] or h[i]. Ratios of lengths replace divisions by one, so a tiny length
// gives at worst an infinite candidate that the minimum discards.

// Both kinds take the neighbouring interval's own slope at the ends: m[0] = d[0], m[n] = d[n-1].
double endTangent(const ScaledKeys& keys, int i, double h) {
  const int interval = i == 0 ? 0 : i - 1;
  return keys.rise(interval) * (h / keys.length(interval));
}

double catmullRomTangent(const ScaledKeys& keys, int i, double h) {
  if (i == 0 || i == keys.lastIndex()) return endTangent(keys, i, h);
  return (keys.value(i + 1) - keys.value(i - 1)) * (h / (keys.time(i + 1) - keys.time(i - 1)));
}

// Steffen's monotone tangent: zero at a local extremum, otherwise at most twice the smaller
// neighbouring slope, which keeps every interval's cubic between its two keys.
double steffenTangent(const ScaledKeys& keys, int i, double h) {
  if (i == 0 || i == keys.lastIndex()) return endTangent(keys, i, h);
  const double before = keys.rise(i - 1);
  const double after = keys.rise(i);
  // (sign(d[i-1]) + sign(d[i])) is 0 when the signs differ; min(...) is 0 when one slope is.
  if (signOf(before) != signOf(after) || before == 0) return 0;
  const double hBefore = keys.length(i - 1);
  const double hAfter = keys.length(i);
  const double slopeBefore = before * (h / hBefore);
  const double slopeAfter = after * (h / hAfter);
  const double p =
      slopeBefore * (hAfter / (hBefore + hAfter)) + slopeAfter * (hBefore / (hBefore + hAfter));
  return 2 * signOf(after) *
         std::min({std::fabs(slopeBefore), std::fabs(slopeAfter), std::fabs(p) / 2});
}

}  // namespace

const char* interpolationName(Interpolation interpolation) {
  return kInterpolationNames[static_cast<int>(interpolation)];
}

bool findInterpolation(const std::string& name, Interpolation& interpolation) {
  for (int i = 0; i < static_cast<int>(std::size(kInterpolationNames)); ++i) {
    if (name == kInterpolationNames[i]) {
      interpolation = static_cast<Interpolation>(i);
      return true;
    }
  }
  return false;
}

bool operator==(const AnimationKey& a, const AnimationKey& b) {
  return a.time == b.time && a.value == b.value;
}

bool operator==(const AnimationCurve& a, const AnimationCurve& b) {
  return a.interpolation == b.interpolation && a.keys == b.keys;
}

AnimationCurve::AnimationCurve(Interpolation interpolation, std::vector<AnimationKey> keys)
    : interpolation(interpolation), keys(std::move(keys)) {}

double AnimationCurve::valueAt(double t) const {
  if (keys.empty()) return 0;
  // Not a number also holds the first value.
  if (!(t > keys.front().time)) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;

  // keys[k].time <= t < keys[k + 1].time
  const auto after = std::upper_bound(
      keys.begin(), keys.end(), t, [](double t, const AnimationKey& key) { return t < key.time; });
  const int k = static_cast<int>(after - keys.begin()) - 1;
  if (interpolation == Interpolation::Step) return keys[k].value;

  const ScaledKeys scaled(keys, k - 1, k + 2);
  const double h = scaled.length(k);
  const double s = std::min((t - scaled.time(k)) / h, 1.0);
  double value = 0;
  switch (interpolation) {
    case Interpolation::Step:
      break;
    case Interpolation::Linear:
      value = scaled.value(k) + scaled.rise(k) * s;
      break;
    case Interpolation::CatmullRom:
      value = hermiteSegment(scaled.value(k), scaled.value(k + 1), catmullRomTangent(scaled, k, h),
                             catmullRomTangent(scaled, k + 1, h), s);
      break;
    case Interpolation::Smooth:
      value = hermiteSegment(scaled.value(k), scaled.value(k + 1), steffenTangent(scaled, k, h),
                             steffenTangent(scaled, k + 1, h), s);
      break;
  }
  return value / scaled.scale();
}

void AnimationCurve::setKey(double time, double value) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), time,
                                   [](const AnimationKey& key, double t) { return key.time < t; });
  if (at != keys.end() && at->time == time) {
    at->value = value;
  } else {
    keys.insert(at, {time, value});
  }
}

bool AnimationCurve::removeKey(double time) {
  const auto at = std::find_if(keys.begin(), keys.end(),
                               [time](const AnimationKey& key) { return key.time == time; });
  if (at == keys.end()) return false;
  keys.erase(at);
  return true;
}

void AnimationCurve::moveKey(int index, double time, double value) {
  if (index > 0) time = std::max(time, std::nextafter(keys[index - 1].time, HUGE_VAL));
  if (index + 1 < static_cast<int>(keys.size())) {
    time = std::min(time, std::nextafter(keys[index + 1].time, -HUGE_VAL));
  }
  keys[index] = {time, value};
}

double hermiteSegment(double v0, double v1, double tangent0, double tangent1, double s) {
  const double s2 = s * s;
  const double s3 = s2 * s;
  return v0 + (v1 - v0) * (3 * s2 - 2 * s3) + tangent0 * (s3 - 2 * s2 + s) + tangent1 * (s3 - s2);
}
