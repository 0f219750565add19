// orvane-animation-bench: the time to pose every channel of a keyed animation for one frame,
// to set against the draw pass it feeds. Run build/bench/orvane-animation-bench.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/Animation.h"
#include "core/AnimationChannels.h"
#include "model/InsectControls.h"

namespace {

// A smooth curve of eight keys on each of the 35 channels over the default 4 seconds.
Animation everyChannelKeyed() {
  Animation animation;
  for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
    AnimationCurve& curve = animation.curves[channel];
    curve.interpolation = Interpolation::Smooth;
    for (int k = 0; k < 8; ++k) {
      curve.keys.push_back({animation.duration * k / 7, std::sin(channel + 1.3 * k) * 10});
    }
  }
  return animation;
}

// One pass over the animation's frames in order, as playback asks for them.
void BM_PoseAtEveryChannelKeyed(benchmark::State& state) {
  const Animation animation = everyChannelKeyed();
  const Pose base = Pose::defaults(insectControlTable());
  const int frames = animation.frameCount();
  int frame = 0;
  for (auto _ : state) {
    Pose pose = poseAt(animation, base, animation.frameTime(frame));
    benchmark::DoNotOptimize(pose);
    frame = (frame + 1) % frames;
  }
  state.SetLabel("35 smooth curves of 8 keys, per frame");
}
BENCHMARK(BM_PoseAtEveryChannelKeyed);

}  // namespace

BENCHMARK_MAIN();
