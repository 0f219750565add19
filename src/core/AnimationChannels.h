#pragma once

#include <string>

#include "core/ControlTable.h"

// The numbers an animation can key: a model's controls (channel = control index), then the
// seven camera numbers in the order of a position file's first line.
enum CameraNumber {
  CAMERA_ELEVATION_NUMBER,
  CAMERA_AZIMUTH_NUMBER,
  CAMERA_DOLLY_NUMBER,
  CAMERA_TWIST_NUMBER,
  CAMERA_LOOK_X_NUMBER,
  CAMERA_LOOK_Y_NUMBER,
  CAMERA_LOOK_Z_NUMBER,
  CAMERA_NUMBER_COUNT
};

inline int channelCount(const ControlTable& controls) {
  return static_cast<int>(controls.size()) + CAMERA_NUMBER_COUNT;
}
inline int cameraChannel(const ControlTable& controls, CameraNumber number) {
  return static_cast<int>(controls.size()) + number;
}

// A control's short name ("wave") or "camera.elevation" ... "camera.look-z";
// 0 <= channel < channelCount(controls).
std::string channelName(const ControlTable& controls, int channel);
// The channel for a name as channelName spells it, or -1.
int findChannel(const ControlTable& controls, const std::string& name);
