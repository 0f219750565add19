#pragma once

// The walk animation carried from one draw pass to the next. Program entry sets
// walkStep to 0 and drawCounter to 1; afterwards only the model's draw pass changes them.
extern int walkStep;     // current step of the walk cycle, 0 to kWalkSteps - 1
extern int drawCounter;  // draw passes counted toward the next step

constexpr int kWalkSteps = 156;

// Where a walk step puts the insect: the WALK phase and the Z_POSITION distance.
struct WalkPose {
  double walk;
  double zPosition;
};
WalkPose walkPoseForStep(int stepNumber, double speed);

// Counts one draw pass. Returns the step to write in this pass (and moves walkStep on),
// or -1 when this pass writes none. A speed s steps every (10 - s)-th pass, every pass
// from 9 on.
int countDrawPass(int& step, int& counter, bool animating, double speed);

// The walk as the animation shows it, pass by pass, from the program's start (walkStep 0,
// drawCounter 1) with animation on: frame k is what the k-th draw pass draws. Any frame
// can be reached without drawing the ones before it; the counting costs next to nothing.
class WalkSequence {
 public:
  explicit WalkSequence(double speed) : speed(speed) {}

  // Counts the passes before frame (never backwards). True when a step has been written
  // by then; walkPose() is the last one.
  bool advanceTo(int frame);
  const WalkPose& walkPose() const { return written; }

 private:
  double speed;
  int passes = 0;
  int step = 0, counter = 1;
  bool stepped = false;
  WalkPose written{0, 0};
};
