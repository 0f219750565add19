/*
 * Checks how an animation's length turns into a frame count, how channel indices map to names and
 * back, and how keyed curves are laid over a base pose. Control channels come first and share
 * their index with the control table; the camera channels follow up to CHANNEL_COUNT. The pose
 * tests fill curves by channel index, sample them with poseAt and compare the result with the base
 * pose.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Animation.h"
#include "core/AnimationChannels.h"
#include "model/InsectControls.h"

namespace {

// The count is the whole frames that fit in duration times fps, plus one for the frame at time 0:
// 2.5 s at 1 fps gives frames at 0, 1 and 2.
TEST(Animation, FrameCountIncludesBothEnds) {
  struct Case {
    double duration, fps;
    int frames;
  };
  const Case cases[] = {
      {4, 40, 161},
      {0.29, 100, 30},  // 28.999999999999996 frames long: the 1e-9 keeps the last one
      {0.1, 30, 4},     // 3.0000000000000004
      {2.5, 1, 3},      // the duration falls between frames
      {0.001, 1, 1},
      {2499.975, 40, 100000},
  };
  for (const Case& c : cases) {
    Animation animation;
    animation.duration = c.duration;
    animation.fps = c.fps;
    EXPECT_EQ(animation.frameCount(), c.frames) << c.duration << " s at " << c.fps << " fps";
  }
  // Neither field is set here, so this also pins the default rate: frame 160 falls at 4 s only at
  // 40 fps.
  Animation animation;
  EXPECT_DOUBLE_EQ(animation.frameTime(160), 4.0);
}

TEST(Animation, ChannelNames) {
  EXPECT_EQ(channelName(insectControlTable(), WAVE), "wave");
  EXPECT_EQ(channelName(insectControlTable(), CAMERA_ELEVATION), "camera.elevation");
  EXPECT_EQ(channelName(insectControlTable(), CAMERA_LOOK_Z), "camera.look-z");
  // The round trip also shows that names are unique, since a duplicate would make findChannel
  // return the same index for two channels.
  for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
    EXPECT_EQ(findChannel(insectControlTable(), channelName(insectControlTable(), channel)), channel) << channelName(insectControlTable(), channel);
    if (channel < CONTROL_COUNT) {
      EXPECT_EQ(channelName(insectControlTable(), channel), insectControlTable()[channel].name);
    }
  }
  // Lookup is exact: other case, spaces for hyphens, a bare prefix or a channel number in digits
  // must give -1.
  for (const char* name : {"Wave", "Tail Up", "camera", "camera.look", "", "28"}) {
    EXPECT_EQ(findChannel(insectControlTable(), name), -1) << name;
  }
}

// Every camera number and a control through poseAt; the rest keep the base pose.
TEST(Animation, PoseAtReplacesOnlyKeyedChannels) {
  Animation animation;
  for (int channel = CAMERA_ELEVATION; channel < CHANNEL_COUNT; ++channel) {
    AnimationCurve& curve = animation.curves[channel];
    // At 0.5 s the first segment gives c + 0.05. The third key lies far off that line, so reading
    // the wrong segment would show.
    curve.interpolation = Interpolation::Linear;
    // Channel c goes from c to c + 0.1 then 2c.
    curve.keys = {{0, 1.0 * channel}, {1, channel + 0.1}, {2, 2.0 * channel}};
  }
  // Step holds the earlier key until the next one is due, so 0.5 s still gives 5, not 6.
  animation.curves[TAIL_UP] = AnimationCurve(Interpolation::Step, {{0, 5}, {1, 7}});
  animation.curves[WAVE] = AnimationCurve(Interpolation::Smooth, {});  // keys nothing

  Pose base = Pose::defaults(insectControlTable());
  // The curve on WAVE has no keys, so this value must come through unchanged.
  base.controls[WAVE] = 33;
  const Pose pose = poseAt(animation, base, 0.5);

  for (int i = 0; i < CONTROL_COUNT; ++i) {
    EXPECT_EQ(pose.controls[i], i == TAIL_UP ? 5 : base.controls[i]) << insectControlTable()[i].name;
  }
  auto expected = [](int channel) { return static_cast<float>(channel + 0.05); };
  EXPECT_FLOAT_EQ(pose.camera.elevation, expected(CAMERA_ELEVATION));
  EXPECT_FLOAT_EQ(pose.camera.azimuth, expected(CAMERA_AZIMUTH));
  EXPECT_FLOAT_EQ(pose.camera.dolly, expected(CAMERA_DOLLY));
  EXPECT_FLOAT_EQ(pose.camera.twist, expected(CAMERA_TWIST));
  EXPECT_FLOAT_EQ(pose.camera.lookAt.x, expected(CAMERA_LOOK_X));
  EXPECT_FLOAT_EQ(pose.camera.lookAt.y, expected(CAMERA_LOOK_Y));
  EXPECT_FLOAT_EQ(pose.camera.lookAt.z, expected(CAMERA_LOOK_Z));

  // Camera values are plain numbers: an azimuth keyed from 0 to 2 pi passes through pi.
  Animation orbit;
  orbit.curves[CAMERA_AZIMUTH] = AnimationCurve(Interpolation::Linear, {{0, 0}, {4, 6.283185}});
  EXPECT_NEAR(poseAt(orbit, base, 2).camera.azimuth, 3.1415925, 1e-6);
  // Past the last key at 4 s the curve holds that key's value.
  EXPECT_EQ(poseAt(orbit, base, 5).camera.azimuth, 6.283185f);
}

}  // namespace
