#include "core/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

namespace {
// Times that land on a frame up to rounding count as that frame, as Animation::frameCount
// counts them.
constexpr double kFrameSlack = 1e-9;
}  // namespace

int frameAtTime(const Animation& animation, double t) {
  const int frame = static_cast<int>(std::floor(t * animation.fps + kFrameSlack));
  return std::clamp(frame, 0, animation.frameCount() - 1);
}

void AnimationPlayer::seek(const Animation& animation, double t, double now) {
  time_ = std::clamp(t, 0.0, animation.duration);
  startFrame_ = frameAtTime(animation, time_);
  startClock_ = now - (time_ - animation.frameTime(startFrame_));
}

void AnimationPlayer::play(const Animation& animation, double now) {
  const int last = animation.frameCount() - 1;
  seek(animation, frameAtTime(animation, time_) >= last ? 0 : time_, now);
  playing_ = true;
}

bool AnimationPlayer::advance(const Animation& animation, double now) {
  if (!playing_) return false;
  const int count = animation.frameCount();
  const double elapsed = std::max(0.0, now - startClock_);
  // In double: a long pause must not overflow the frame number.
  double frame = startFrame_ + std::floor(elapsed * animation.fps + kFrameSlack);
  if (loop) {
    frame = std::fmod(frame, count);
  } else if (frame >= count - 1) {
    frame = count - 1;
    playing_ = false;
  }
  const double previous = time_;
  time_ = animation.frameTime(static_cast<int>(frame));
  return time_ != previous;
}

double AnimationPlayer::secondsToNextFrame(const Animation& animation, double now) const {
  const double elapsed = now - startClock_;
  const double next = std::floor(elapsed * animation.fps + kFrameSlack) + 1;
  return std::max(0.0, next / animation.fps - elapsed);
}
