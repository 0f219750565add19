#pragma once

#include "core/Animation.h"
#include "core/Pose.h"
#include "model/InsectControls.h"
#include "model/WalkState.h"

// The poses of a run of frames, as orvane-render draws them: frame k of the insect's walk is
// what the k-th draw pass of Animate > Enable draws, and keyed channels take their curve's
// value at time k / fps over it (so a walk and a keyed camera combine, and a keyed WALK wins).
// Frames are asked for in increasing order.
class FrameSequence {
 public:
  // The base and the animation (null for none) must outlive the sequence. Only the insect
  // walks: walking takes the base as the insect's pose.
  FrameSequence(const Pose& base, bool walking, const Animation* animation)
      : base(base), walking(walking), animation(animation), walk(walking ? base[SPEED] : 0) {}

  Pose poseOf(int frame);

 private:
  const Pose& base;
  bool walking;
  const Animation* animation;
  WalkSequence walk;
};
