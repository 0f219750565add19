#pragma once

#include "core/Animation.h"

// The playhead of an animation: the time it shows, and playback in real time. The player
// owns the time; a draw pass only shows the pose at time(). Wall-clock readings (`now`) are
// seconds from any fixed origin, taken from the caller's clock.
class AnimationPlayer {
 public:
  double time() const { return time_; }  // seconds, 0 .. duration
  bool playing() const { return playing_; }

  // Puts the playhead at t, clamped to 0 .. duration. While playing, playback goes on from
  // there in real time.
  void seek(const Animation& animation, double t, double now);
  // Starts playback from the playhead, or from 0 when it stands on the last frame.
  void play(const Animation& animation, double now);
  void stop() { playing_ = false; }

  // Moves the playhead to the frame the wall clock has reached since play: frame k at time
  // k / fps. Frames the clock has passed are skipped, so playback never falls behind real
  // time however slow a pass is. After the last frame it wraps to frame 0 when looping;
  // otherwise it stops once it reaches the last frame. True when the playhead moved.
  bool advance(const Animation& animation, double now);
  // Seconds from now until the clock reaches the next frame (0 when it already has).
  double secondsToNextFrame(const Animation& animation, double now) const;

  bool loop = false;

 private:
  double time_ = 0;
  bool playing_ = false;
  double startClock_ = 0;  // wall clock when frame startFrame_ was due
  int startFrame_ = 0;
};

// The frame showing time t (seconds): the last one at or before it.
int frameAtTime(const Animation& animation, double t);
