#include "core/AnimationChannels.h"

namespace {

const char* const kCameraChannelNames[CAMERA_NUMBER_COUNT] = {
    "camera.elevation", "camera.azimuth", "camera.dolly",  "camera.twist",
    "camera.look-x",    "camera.look-y",  "camera.look-z",
};

}  // namespace

std::string channelName(const ControlTable& controls, int channel) {
  const int count = static_cast<int>(controls.size());
  if (channel < count) return controls[channel].name;
  return kCameraChannelNames[channel - count];
}

int findChannel(const ControlTable& controls, const std::string& name) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].name == name) return static_cast<int>(i);
  }
  for (int number = 0; number < CAMERA_NUMBER_COUNT; ++number) {
    if (name == kCameraChannelNames[number]) return static_cast<int>(controls.size()) + number;
  }
  return -1;
}
