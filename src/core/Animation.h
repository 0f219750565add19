#pragma once

#include <map>

#include "core/AnimationCurve.h"
#include "core/Pose.h"

// Limits an animation file must keep.
constexpr double kMinAnimationFps = 1;
constexpr double kMaxAnimationFps = 1000;
constexpr int kMaxAnimationFrames = 100000;

// Keyframed motion: a frame rate, a duration and at most one curve per channel
// (see AnimationChannels.h). Frame k shows time k / fps.
struct Animation {
  double fps = 40;                       // the modeler's redraw rate
  double duration = 4;                   // seconds
  std::map<int, AnimationCurve> curves;  // by channel, so files list them in channel order

  // floor(duration * fps + 1e-9) + 1: frame 0 at time 0, the last at the duration when it
  // falls on a frame. fps and duration within a file's limits.
  int frameCount() const;
  double frameTime(int frame) const { return frame / fps; }
};
// Same rate, duration and curves; numbers compared exactly.
bool operator==(const Animation& a, const Animation& b);

// The base pose with every keyed channel replaced by its curve's value at time t (seconds);
// a curve without keys keys nothing.
// Camera channels are plain numbers: azimuth from 0 to 2 pi is one full turn.
Pose poseAt(const Animation& animation, const Pose& base, double t);
