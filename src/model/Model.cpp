#include "model/Model.h"

#include <cmath>
#include <stdexcept>

#include "model/InsectControls.h"
#include "model/RobotModel.h"
#include "model/UrdfReader.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfFieldOfView = 15 * kPi / 180;  // of the view pass's 30 degrees

// Until meshes can be drawn, a robot that needs one is refused as a whole.
void refuseMeshes(const UrdfRobot& robot, const std::string& path) {
  for (const UrdfLink& link : robot.links) {
    for (const UrdfVisual& visual : link.visuals) {
      if (visual.geometry.kind != UrdfGeometry::Kind::Mesh) continue;
      throw std::runtime_error(path + ":" + std::to_string(visual.line) + ": link \"" + link.name +
                               "\" has a mesh visual (" + visual.geometry.meshFile +
                               "); only box, cylinder and sphere visuals can be drawn");
    }
  }
}

}  // namespace

std::shared_ptr<const Model> Model::insect() {
  static const std::shared_ptr<const Model> insect = [] {
    std::shared_ptr<Model> model(new Model);
    model->name_ = "insect";
    model->controls_ = insectControlTable();
    return model;
  }();
  return insect;
}

std::shared_ptr<const Model> Model::fromUrdfFile(const std::string& path,
                                                 const std::vector<std::string>&) {
  UrdfRobot robot = readUrdfFile(path);
  refuseMeshes(robot, path);
  std::shared_ptr<Model> model(new Model);
  model->name_ = robot.name;
  auto description = std::make_shared<RobotModel>(std::move(robot), path);
  model->controls_ = description->controls();

  // The insect's angles, from far enough that the whole robot fits the picture's height.
  const double radius = description->radius();
  const double distance = 1.25 * radius / std::sin(kHalfFieldOfView);
  const std::array<double, 3> centre = description->centre();
  CameraPose& camera = model->defaultCamera_;
  camera.dolly = static_cast<float>(-distance);
  camera.lookAt = {static_cast<float>(centre[0]), static_cast<float>(centre[1]),
                   static_cast<float>(centre[2])};
  model->nearPlane_ = radius / 50;
  model->farPlane_ = distance + 100 * radius;
  model->robot_ = std::move(description);
  return model;
}

Pose Model::defaultPose() const {
  Pose pose = Pose::defaults(controls_);
  pose.camera = defaultCamera_;
  return pose;
}
