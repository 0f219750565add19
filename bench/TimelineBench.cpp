// orvane-timeline-bench: the modeler's Timeline playing a 4-second animation at Medium
// quality in real time. Playback shows frame k at k / fps from the wall clock and skips
// frames a slow pass has passed, so the run should take 4 s (within one frame time)
// whatever the machine; the figure that depends on the machine is how many of the
// animation's frames it shows.
//
// Each run counts the view's draw passes and the distinct frames they show, from Play to
// the pass that draws the last frame, and times when that pass begins (the playhead reached
// the end) and ends (the picture is there).

#include <FL/Fl.H>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "BenchStats.h"
#include "core/AnimationChannels.h"
#include "core/AnimationPlayer.h"
#include "draw/DrawState.h"
#include "ui/InsectModel.h"
#include "ui/MainWindow.h"
#include "ui/ModelerStartup.h"
#include "ui/TimelineWindow.h"

using benchstats::Clock;
using benchstats::median;

namespace {

constexpr int kRuns = 5;

// The insect's view, noting the playhead's frame at every pass it draws.
class CountingInsect : public InsectModel {
 public:
  using InsectModel::InsectModel;
  void draw() override {
    const TimelineWindow* timeline = ModelerApplication::Current()->ui->timeline;
    const int frame = frameAtTime(timeline->animation(), timeline->player().time());
    const Clock::time_point begin = Clock::now();
    InsectModel::draw();
    const bool first = frames.insert(frame).second;
    ++passes;
    if (first && frame == timeline->animation().frameCount() - 1) {
      lastFrameBegin = begin;
      lastFrameEnd = Clock::now();
    }
  }
  std::set<int> frames;
  int passes = 0;
  Clock::time_point lastFrameBegin, lastFrameEnd;  // the pass that first drew the last frame
};

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

ModelerView* createCountingInsect(int x, int y, int w, int h, const char* label) {
  return new CountingInsect(x, y, w, h, label);
}

// Four seconds at 40 frames a second: the body waves, the tail rises and falls, the camera
// circles once.
Animation fourSecondOrbit() {
  Animation animation;
  animation.curves[WAVE] = {Interpolation::Smooth, {{0, -30}, {1.5, 25}, {3, -10}, {4, 0}}};
  animation.curves[TAIL_UP] = {Interpolation::CatmullRom, {{0, 0}, {2, 20}, {4, 5}}};
  animation.curves[CAMERA_AZIMUTH] = {Interpolation::Linear, {{0, 3.141593}, {4, 9.424778}}};
  return animation;
}

}  // namespace

int main() {
  if (chdir(ORVANE_TEXTURE_DIR) != 0) {
    std::perror("orvane-timeline-bench: cannot enter the texture folder " ORVANE_TEXTURE_DIR);
    return 2;
  }
  static ControlSpec controls[CONTROL_COUNT];  // outlives the windows, as in main
  ModelerApplication* app = startModeler(controls, createCountingInsect);
  Fl::visual(FL_DOUBLE);
  app->ui->Show();
  selectQuality(Medium);
  TimelineWindow* timeline = app->ui->timeline;
  timeline->show();
  const Animation animation = fourSecondOrbit();
  timeline->setAnimation(animation);
  auto* view = static_cast<CountingInsect*>(app->ui->view);
  for (const auto end = Clock::now() + std::chrono::milliseconds(500); Clock::now() < end;) {
    Fl::wait(0.01);
  }

  const int frameCount = animation.frameCount();
  const double frameMs = 1000 / animation.fps;
  std::printf("Timeline playback, %g s at %g frames a second (%d frames), Medium quality\n",
              animation.duration, animation.fps, frameCount);
  std::vector<double> beginMs, endMs, shown, passes;
  for (int run = 0; run < kRuns; ++run) {
    timeline->seek(0);
    while (view->damage()) Fl::wait(0.01);
    view->frames.clear();
    view->passes = 0;
    const Clock::time_point start = Clock::now();
    timeline->play();
    while (timeline->player().playing() || view->damage()) Fl::wait(0.01);
    beginMs.push_back(msBetween(start, view->lastFrameBegin));
    endMs.push_back(msBetween(start, view->lastFrameEnd));
    shown.push_back(static_cast<double>(view->frames.size()));
    passes.push_back(view->passes);
    std::printf(
        "  run %d: last frame's pass began %.1f ms after Play and ended at %.1f ms; "
        "%zu of %d frames shown in %d passes\n",
        run + 1, beginMs.back(), endMs.back(), view->frames.size(), frameCount, view->passes);
  }
  const double target = animation.duration * 1000;
  std::printf(
      "median: last frame began at %.1f ms (%+.1f ms against %.0f ms, one frame is "
      "%.1f ms), drawn by %.1f ms; %.0f of %d frames shown (%.0f passes, one every %.1f ms "
      "on average)\n",
      median(beginMs), median(beginMs) - target, target, frameMs, median(endMs), median(shown),
      frameCount, median(passes), median(endMs) / median(passes));
  ModelerApplication::DestroyCurrent();
  return 0;
}
