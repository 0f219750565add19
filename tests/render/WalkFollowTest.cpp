// orvane-render --follow: the look-at point goes along with the walking insect, so that a
// whole walk cycle stays in the picture; without it the camera stays where it is and the
// insect walks out of the view.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FrameMasks.h"
#include "RenderRun.h"

namespace {

using rendertest::Frame;
using rendertest::ProgramRun;

constexpr int kCycleFrames = 312;  // 156 steps at the default speed, a step every second frame
constexpr int kWidth = 96, kHeight = 72;
constexpr int kSomeInsect = 20;  // pixels: less than this and the insect is as good as gone

// The insect is in the picture when enough of it shows and none of it touches the border.
bool insideTheFrame(const Frame& frame) {
  const std::vector<bool> insect = rendertest::objects(frame);
  int count = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (!insect[y * frame.width + x]) continue;
      ++count;
      if (x == 0 || y == 0 || x == frame.width - 1 || y == frame.height - 1) return false;
    }
  }
  return count >= kSomeInsect;
}

class WalkFollow : public rendertest::FolderTest {
 protected:
  // The frames of a whole cycle that show the insect inside the picture.
  int framesInside(const std::string& name, std::vector<std::string> options) {
    const std::vector<std::string> walk = {"--walk", std::to_string(kCycleFrames), "-o",
                                           at(name + "_%03d.png"), "--size",
                                           std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                           "--quality", "poor", "--quiet"};
    options.insert(options.end(), walk.begin(), walk.end());
    const ProgramRun run = rendertest::runRenderer(options);
    EXPECT_EQ(run.status, 0) << run.errors;
    int inside = 0;
    for (int frame = 0; frame < kCycleFrames; ++frame) {
      char file[64];
      std::snprintf(file, sizeof file, "_%03d.png", frame);
      inside += insideTheFrame(rendertest::readFrame(at(name + file)));
    }
    return inside;
  }
};

TEST_F(WalkFollow, KeepsTheInsectInsideTheFrameOverAWholeCycle) {
  EXPECT_EQ(framesInside("followed", {"--follow"}), kCycleFrames);
  // The same walk from a camera that stays put loses the insect on the way.
  EXPECT_LT(framesInside("fixed", {}), kCycleFrames * 3 / 4);
}

}  // namespace
