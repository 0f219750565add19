#include "model/FrameSequence.h"

Pose FrameSequence::poseOf(int frame) {
  Pose pose = base;
  if (walking && walk.advanceTo(frame)) {
    pose[WALK] = walk.walkPose().walk;
    pose[Z_POSITION] = walk.walkPose().zPosition;
  }
  return animation ? poseAt(*animation, pose, animation->frameTime(frame)) : pose;
}
