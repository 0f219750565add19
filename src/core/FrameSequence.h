#pragma once

#include "core/Animation.h"
#include "core/Pose.h"
#include "core/WalkState.h"

// The poses of a run of frames, as orvane-render draws them: frame k of the walk is what the
// k-th draw pass of Animate > Enable draws, and keyed channels take their curve's value at
// time k / fps over it (so a walk and a keyed camera combine, and a keyed WALK wins).
// Frames are asked for in increasing order.
class FrameSequence {
 public:
  // The base and the animation (null for none) must outlive the sequence.
  FrameSequence(const Pose& base, bool walking, const Animation* animation)
      : base(base), walking(walking), animation(animation), walk(base[SPEED]) {}

  Pose poseOf(int frame);

 private:
  const Pose& base;
  bool walking;
  const Animation* animation;
  WalkSequence walk;
};
