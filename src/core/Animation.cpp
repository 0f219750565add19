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
    const int controlCount = static_cast<int>(pose.controls.size());
    if (channel < controlCount) {
      pose.controls[channel] = value;
      continue;
    }
    // The camera holds single precision, as the modeler's camera does.
    const float number = static_cast<float>(value);
    switch (static_cast<CameraNumber>(channel - controlCount)) {
      case CAMERA_ELEVATION_NUMBER:
        camera.elevation = number;
        break;
      case CAMERA_AZIMUTH_NUMBER:
        camera.azimuth = number;
        break;
      case CAMERA_DOLLY_NUMBER:
        camera.dolly = number;
        break;
      case CAMERA_TWIST_NUMBER:
        camera.twist = number;
        break;
      case CAMERA_LOOK_X_NUMBER:
        camera.lookAt.x = number;
        break;
      case CAMERA_LOOK_Y_NUMBER:
        camera.lookAt.y = number;
        break;
      case CAMERA_LOOK_Z_NUMBER:
        camera.lookAt.z = number;
        break;
      case CAMERA_NUMBER_COUNT:
        break;
    }
  }
  return pose;
}
