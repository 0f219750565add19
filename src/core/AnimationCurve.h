#pragma once

#include <string>
#include <vector>

// One animated number over time: keys (time in seconds, value) strictly increasing in time
// and one interpolation for the whole curve. Before the first key the curve holds the first
// value, after the last key the last value; a single key is a constant.
enum class Interpolation {
  Step,        // the value of the last key at or before t
  Linear,      // straight between the two keys around t
  CatmullRom,  // cubic Hermite, tangent (v[k+1] - v[k-1]) / (t[k+1] - t[k-1]) at inner keys
  Smooth,      // cubic Hermite with Steffen's monotone tangents: never overshoots a key
};

// "step", "linear", "catmull-rom", "smooth": the names the animation file uses.
const char* interpolationName(Interpolation interpolation);
// The interpolation for a name, exactly as interpolationName spells it; false when unknown.
bool findInterpolation(const std::string& name, Interpolation& interpolation);

struct AnimationKey {
  double time;  // seconds
  double value;
};
bool operator==(const AnimationKey& a, const AnimationKey& b);

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(Interpolation interpolation, std::vector<AnimationKey> keys);

  // The curve's value at time t (seconds). An empty curve is 0.
  double valueAt(double t) const;

  // Puts a key at time, replacing the value of a key already there; keeps keys in order.
  void setKey(double time, double value);
  // Removes the key at exactly this time; false when there is none.
  bool removeKey(double time);
  // Moves key index (0 <= index < keys.size()) to (time, value); the time is clamped to
  // stay strictly between its neighbours, so the key keeps its index.
  void moveKey(int index, double time, double value);

  Interpolation interpolation = Interpolation::Smooth;
  std::vector<AnimationKey> keys;
};
// Same interpolation and keys; numbers compared exactly.
bool operator==(const AnimationCurve& a, const AnimationCurve& b);

// The cubic Hermite segment both cubic kinds share, at s = 0 .. 1 across an interval: from
// value v0 to v1, with tangents given in value units over the whole interval (the slope in
// value per second times the interval's length), so keys a tiny time apart give no infinite
// slopes.
double hermiteSegment(double v0, double v1, double tangent0, double tangent1, double s);
