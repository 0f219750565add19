#pragma once

#include <string>

// One control of a model: its short name (for files and command lines), the text shown
// beside its slider, the slider's bounds and step, and its initial value. Units are the
// joint's own: radians for angles, the file's length unit for distances.
struct ModelControlSpec {
  std::string name;
  std::string label;
  double minimum;
  double maximum;
  double step;
  double defaultValue;
};
