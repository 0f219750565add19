#include "core/Animation.h"

#include <cmath>

#include "core/AnimationChannels.h"

int Animation::frameCount() const {
  return static_cast<int>(std::floor(duration * fps + 1e-9)) + 1;
}

bool operator==(const Animation& a, const Animation& b) {
  return a.fps == b.fps && a.duration == b.duration && a.curves == b.curves;
}

Pose poseAt(const Animation& animation, const Pose& base, double t) {
  Pose pose = base;
  CameraPose& camera = pose.camera;
  for (const auto& [channel, curve] : animation.curves) {
    if (curve.keys.empty()) continue;
    const double value = curve.valueAt(t);
    if (channel < CONTROL_COUNT) {
      pose.controls[channel] = value;
      continue;
    }
    // The camera holds single precision, as the modeler's camera does.
    const float number = static_cast<float>(value);
    switch (static_cast<CameraChannel>(channel)) {
      case CAMERA_ELEVATION:
        camera.elevation = number;
        break;
      case CAMERA_AZIMUTH:
        camera.azimuth = number;
        break;
      case CAMERA_DOLLY:
        camera.dolly = number;
        break;
      case CAMERA_TWIST:
        camera.twist = number;
        break;
      case CAMERA_LOOK_X:
        camera.lookAt.x = number;
        break;
      case CAMERA_LOOK_Y:
        camera.lookAt.y = number;
        break;
      case CAMERA_LOOK_Z:
        camera.lookAt.z = number;
        break;
      case CHANNEL_COUNT:
        break;
    }
  }
  return pose;
}
