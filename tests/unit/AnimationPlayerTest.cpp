#include <gtest/gtest.h>

#include "core/AnimationPlayer.h"

namespace {

constexpr double kTolerance = 1e-12;  // seconds; only rounding separates the two sides

Animation fourSecondsAtForty() {
  Animation animation;
  animation.fps = 40;
  animation.duration = 4;  // 161 frames
  return animation;
}

TEST(AnimationPlayer, FrameAtTimeIsTheLastFrameAtOrBeforeItWithinTheAnimation) {
  const Animation animation = fourSecondsAtForty();
  const struct {
    double t;
    int frame;
  } cases[] = {{-1, 0},       {0, 0},      {0.0249, 0}, {0.025, 1},
               {3 * 0.1, 12}, {3.99, 159}, {4, 160},    {9, 160}};
  for (const auto& c : cases) EXPECT_EQ(frameAtTime(animation, c.t), c.frame) << "t " << c.t;
}

TEST(AnimationPlayer, PlaybackFollowsTheWallClockAndSkipsFramesItHasPassed) {
  const Animation animation = fourSecondsAtForty();
  AnimationPlayer player;
  player.play(animation, 100);
  EXPECT_TRUE(player.playing());
  const struct {
    double now;
    bool moved;
    double time;  // frame k at k / 40
  } steps[] = {
      {100.0, false, 0},    {100.01, false, 0},     {100.025, true, 0.025},
      {100.51, true, 0.5},  // a slow pass: frames 2 .. 19 are skipped
      {100.52, false, 0.5}, {103.999, true, 3.975}, {104.0, true, 4.0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.now);
    EXPECT_EQ(player.advance(animation, s.now), s.moved);
    EXPECT_NEAR(player.time(), s.time, kTolerance);
  }
  EXPECT_FALSE(player.playing());  // stopped on the last frame, at the duration
  EXPECT_FALSE(player.advance(animation, 200));
  EXPECT_EQ(player.time(), 4.0);
}

TEST(AnimationPlayer, LoopingWrapsToFrameZeroAfterTheLastFrame) {
  const Animation animation = fourSecondsAtForty();
  AnimationPlayer player;
  player.loop = true;
  player.play(animation, 0);
  const struct {
    double now, time;
  } steps[] = {{4.0, 4.0}, {4.025, 0}, {4.05, 0.025}, {12.5875, 0.5}};
  for (const auto& s : steps) {
    player.advance(animation, s.now);
    EXPECT_NEAR(player.time(), s.time, kTolerance) << "now " << s.now;
  }
  EXPECT_TRUE(player.playing());
}

TEST(AnimationPlayer, SeekClampsAndPlaybackGoesOnFromThere) {
  const Animation animation = fourSecondsAtForty();
  AnimationPlayer player;
  player.seek(animation, -3, 0);
  EXPECT_EQ(player.time(), 0.0);
  player.seek(animation, 12, 0);
  EXPECT_EQ(player.time(), 4.0);

  // Play from the last frame starts over at 0.
  player.play(animation, 50);
  EXPECT_EQ(player.time(), 0.0);
  player.advance(animation, 51);
  EXPECT_NEAR(player.time(), 1.0, kTolerance);
  // Scrubbing while playing: on from 2 s, frame by frame in real time.
  player.seek(animation, 2, 51.2);
  EXPECT_EQ(player.time(), 2.0);
  player.advance(animation, 51.7);
  EXPECT_NEAR(player.time(), 2.5, kTolerance);
  EXPECT_TRUE(player.playing());
  player.stop();
  EXPECT_FALSE(player.advance(animation, 52.5));
  EXPECT_NEAR(player.time(), 2.5, kTolerance);
}

TEST(AnimationPlayer, SecondsToNextFrameCountFromWhenTheShownFrameWasDue) {
  const Animation animation = fourSecondsAtForty();
  AnimationPlayer player;
  player.play(animation, 10);
  EXPECT_NEAR(player.secondsToNextFrame(animation, 10), 0.025, kTolerance);
  EXPECT_NEAR(player.secondsToNextFrame(animation, 10.01), 0.015, kTolerance);
  // Between frames after a seek, the next frame is due when the seek's frame ends.
  player.seek(animation, 1.01, 20);
  EXPECT_NEAR(player.secondsToNextFrame(animation, 20), 0.015, kTolerance);
}

}  // namespace
