#pragma once

#include <array>

#include "core/Camera.h"
#include "core/Controls.h"

// Everything a frame of the insect shows: the value of every control and the camera. The
// modeler fills one from its sliders and camera on each pass; the renderer from a file.
struct Pose {
  std::array<double, CONTROL_COUNT> controls{};
  CameraPose camera;

  double operator[](int index) const { return controls[index]; }
  double& operator[](int index) { return controls[index]; }

  // Every control at its initial value (single precision widened, as a slider holds it)
  // and the camera's default pose.
  static Pose defaults();
};
