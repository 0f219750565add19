#pragma once

#include <string>

#include "core/Pose.h"

// Reading a position file strictly, for programs that must not draw a damaged pose: the
// camera's seven numbers, then "index value" pairs with the model's control indices,
// separated by any white space as the modeler writes and reads them. Controls the file does
// not name keep their values in defaults. Anything else is an error naming the line.
struct PoseFileResult {
  Pose pose;
  std::string error;  // "NAME:LINE: what is wrong"; empty when the file was read whole
};
PoseFileResult readPoseFile(const std::string& path, const Pose& defaults);
PoseFileResult readPoseText(const std::string& text, const std::string& name, const Pose& defaults);
