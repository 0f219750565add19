#include "core/WalkState.h"

int walkStep = 0;
int drawCounter = 1;

WalkPose walkPoseForStep(int stepNumber, double speed) {
  // speed / 32 of distance per step
  return {static_cast<double>(stepNumber), speed * (stepNumber * 0.25) * 0.125};
}

int countDrawPass(int& step, int& counter, bool animating, double speed) {
  int written = -1;
  if (counter == 0 && animating) {
    written = step;
    step = (step + 1) % kWalkSteps;
  }
  ++counter;
  if (10 - speed <= counter) counter = 0;
  return written;
}

bool WalkSequence::advanceTo(int frame) {
  for (; passes < frame; ++passes) {
    const int writtenStep = countDrawPass(step, counter, true, speed);
    if (writtenStep >= 0) {
      written = walkPoseForStep(writtenStep, speed);
      stepped = true;
    }
  }
  return stepped;
}
