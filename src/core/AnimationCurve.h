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

// The cubic Hermite segment both cubic kinds share: from value v0 with slope m0 at s = 0 to
// v1 with slope m1 at s = 1, over an interval h seconds long (slopes per second).
double hermiteSegment(double v0, double v1, double m0, double m1, double h, double s);
