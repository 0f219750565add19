#include <gtest/gtest.h>

#include <vector>

#include "model/WalkState.h"

namespace {

struct CadenceCase {
  double speed;
  int passes;
  std::vector<int> steppingPasses;  // 1-based numbers of the passes that write a step
};

// From the start-up state (step 0, counter 1) with animation on.
TEST(Walk, SpeedSetsWhichPassesStep) {
  const CadenceCase cases[] = {
      {8, 8, {2, 4, 6, 8}},
      {8.5, 8, {2, 4, 6, 8}},  // compared as doubles: 10 - 8.5 still resets at 2
      {7, 9, {3, 6, 9}},
      {9, 5, {2, 3, 4, 5}},
      {10, 5, {2, 3, 4, 5}},
      {1, 27, {9, 18, 27}},
  };
  for (const CadenceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    int step = 0, counter = 1;
    std::vector<int> stepping, written;
    for (int pass = 1; pass <= c.passes; ++pass) {
      const int result = countDrawPass(step, counter, true, c.speed);
      if (result >= 0) {
        stepping.push_back(pass);
        written.push_back(result);
      }
    }
    EXPECT_EQ(stepping, c.steppingPasses);
    // Steps are written in order from 0, the first one being 0.
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], static_cast<int>(i));
    EXPECT_EQ(step, static_cast<int>(written.size()));
  }
}

TEST(Walk, FirstPassAfterStartNeverSteps) {
  for (double speed : {1.0, 5.0, 8.0, 9.0, 10.0}) {
    int step = 0, counter = 1;
    EXPECT_EQ(countDrawPass(step, counter, true, speed), -1) << "speed " << speed;
    EXPECT_EQ(step, 0);
  }
}

TEST(Walk, PassStartingAtCounterZeroStepsAndTheNextDoesNotAtSpeedEight) {
  int step = 12, counter = 0;
  EXPECT_EQ(countDrawPass(step, counter, true, 8), 12);
  EXPECT_EQ(step, 13);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(countDrawPass(step, counter, true, 8), -1);
  EXPECT_EQ(counter, 0);
}

struct PoseCase {
  int step;
  double speed;
  double walk;
  double zPosition;
};

TEST(Walk, StepPutsWalkPhaseAndSpeedThirtySecondsPerStep) {
  const PoseCase cases[] = {
      {0, 8, 0, 0},
      {1, 9, 1, 9.0 / 32},
      {1, 10, 1, 10.0 / 32},
      {2, 9, 2, 18.0 / 32},
      {100, 1, 100, 100.0 / 32},
      {155, 10, 155, 48.4375},
  };
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " speed " << c.speed);
    const WalkPose pose = walkPoseForStep(c.step, c.speed);
    EXPECT_DOUBLE_EQ(pose.walk, c.walk);
    EXPECT_DOUBLE_EQ(pose.zPosition, c.zPosition);
  }
}

TEST(Walk, StepWrapsFrom155ToZero) {
  int step = 155, counter = 0;
  const int last = countDrawPass(step, counter, true, 10);
  EXPECT_EQ(last, 155);
  EXPECT_DOUBLE_EQ(walkPoseForStep(last, 10).zPosition, 48.4375);
  EXPECT_LE(walkPoseForStep(last, 10).zPosition, 50.0);  // the Z Position slider's maximum
  EXPECT_EQ(step, 0);
  const int next = countDrawPass(step, counter, true, 10);
  EXPECT_EQ(next, 0);
  EXPECT_DOUBLE_EQ(walkPoseForStep(next, 10).walk, 0);
  EXPECT_DOUBLE_EQ(walkPoseForStep(next, 10).zPosition, 0);
}

TEST(Walk, NothingStepsWhileNotAnimatingButTheCounterCycles) {
  int step = 37, counter = 1;
  std::vector<int> counters;
  for (int pass = 0; pass < 6; ++pass) {
    EXPECT_EQ(countDrawPass(step, counter, false, 8), -1);
    counters.push_back(counter);
  }
  EXPECT_EQ(step, 37);
  EXPECT_EQ(counters, (std::vector<int>{0, 1, 0, 1, 0, 1}));

  // Switching the animation on resumes from the stored step.
  EXPECT_EQ(countDrawPass(step, counter, true, 8), -1);  // counter was 1
  EXPECT_EQ(countDrawPass(step, counter, true, 8), 37);
  EXPECT_EQ(step, 38);
}

}  // namespace
