#pragma once

#include <vector>

#include "core/Camera.h"
#include "core/ControlTable.h"

// Everything a frame of a model shows: the value of every control, in the model's control
// order, and the camera. The modeler fills one from its sliders and camera on each pass; the
// renderer from a file.
struct Pose {
  std::vector<double> controls;
  CameraPose camera;

  double operator[](int index) const { return controls[index]; }
  double& operator[](int index) { return controls[index]; }

  // Every control at its initial value and the camera's default pose.
  static Pose defaults(const ControlTable& controls);
};
