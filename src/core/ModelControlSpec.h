#pragma once

#include <string>

// One control of a model, as every tool reads it: the short name of command lines and
// animation files ("tail-up", "lbr_iiwa_joint_2"), the label of the Controls list and the
// slider, the slider's bounds and step, and the initial value.
struct ModelControlSpec {
  std::string name;
  std::string label;
  double minimum = 0, maximum = 1, step = 0.1, defaultValue = 0;
};
