#pragma once

#include <string>

#include "core/Controls.h"

// The numbers an animation can key: the 28 controls (channel = control index), then the
// seven camera numbers in the order of a position file's first line.
enum CameraChannel {
  CAMERA_ELEVATION = CONTROL_COUNT,
  CAMERA_AZIMUTH,
  CAMERA_DOLLY,
  CAMERA_TWIST,
  CAMERA_LOOK_X,
  CAMERA_LOOK_Y,
  CAMERA_LOOK_Z,
  CHANNEL_COUNT
};

// A control's short name ("wave") or "camera.elevation" ... "camera.look-z";
// 0 <= channel < CHANNEL_COUNT.
std::string channelName(int channel);
// The channel for a name as channelName spells it, or -1.
int findChannel(const std::string& name);
