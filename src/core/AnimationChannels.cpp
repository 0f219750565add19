#include "core/AnimationChannels.h"

#include "core/ControlNames.h"

namespace {

const char* const kCameraChannelNames[CHANNEL_COUNT - CONTROL_COUNT] = {
    "camera.elevation", "camera.azimuth", "camera.dolly",  "camera.twist",
    "camera.look-x",    "camera.look-y",  "camera.look-z",
};

}  // namespace

std::string channelName(int channel) {
  if (channel < CONTROL_COUNT) return controlShortName(channel);
  return kCameraChannelNames[channel - CONTROL_COUNT];
}

int findChannel(const std::string& name) {
  for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
    if (channelName(channel) == name) return channel;
  }
  return -1;
}
