#include "model/WalkState.h"

#include <climits>

#include "core/DrawLimits.h"

int walkStep = 0;
int drawCounter = 1;

WalkPose walkPoseForStep(int stepNumber, double speed) {
  // speed / 32 of distance per step; an absurd speed from a file stays within what a
  // position file can hold and OpenGL can draw.
  return {static_cast<double>(stepNumber),
          drawableCoordinate(speed * (stepNumber * 0.25) * 0.125)};
}

int countDrawPass(int& step, int& counter, bool animating, double speed) {
  int written = -1;
  if (counter == 0 && animating) {
    written = step;
    step = (step + 1) % kWalkSteps;
  }
  ++counter;
  // A speed far below the slider's range would never reset the counter: start over
  // before it overflows.
  if (10 - speed <= counter || counter == INT_MAX) counter = 0;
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
