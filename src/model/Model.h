#pragma once

#include <memory>
#include <string>

#include "core/ControlTable.h"
#include "core/Pose.h"

class RobotModel;

// What every tool poses, keys and draws: a control table, a default pose with a camera that
// frames the model, and how a pose is drawn. Two kinds exist: the built-in insect, drawn by
// its own code and able to walk, and a robot read from a URDF file (RobotModel), drawn from
// its links' visuals. Shared and immutable: a window, a job or a test holds it while it
// draws.
class Model {
 public:
  // The built-in insect and its 28 controls.
  static std::shared_ptr<const Model> insect();
  // The robot of a URDF file, its meshes read. Throws std::runtime_error with one line,
  // "FILE:LINE: reason", when the file or a mesh cannot be used. packagePaths are searched
  // for package:// meshes before ROS_PACKAGE_PATH.
  static std::shared_ptr<const Model> fromUrdfFile(const std::string& path,
                                                   const std::vector<std::string>& packagePaths);

  // "insect", or the robot's name.
  const std::string& name() const { return name_; }
  const ControlTable& controls() const { return controls_; }
  int controlCount() const { return static_cast<int>(controls_.size()); }
  // Every control at its default and the camera framing the model.
  Pose defaultPose() const;
  // The insect's walk (Animate > Enable, --walk); robots have no built-in motion.
  bool hasWalk() const { return robot_ == nullptr; }
  // The robot's own data; null for the insect.
  const RobotModel* robot() const { return robot_.get(); }

  // Depth range of the view: the insect's fixed 1 to 100, a robot's scaled to its size.
  double nearPlane() const { return nearPlane_; }
  double farPlane() const { return farPlane_; }

 private:
  Model() = default;

  std::string name_;
  ControlTable controls_;
  CameraPose defaultCamera_;
  double nearPlane_ = 1, farPlane_ = 100;
  std::shared_ptr<const RobotModel> robot_;
};
