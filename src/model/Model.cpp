#include "model/Model.h"

#include <cmath>
#include <stdexcept>

#include "model/InsectControls.h"
#include "model/MeshLibrary.h"
#include "model/RobotModel.h"
#include "model/UrdfReader.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfFieldOfView = 15 * kPi / 180;  // of the view pass's 30 degrees

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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
                                                 const std::vector<std::string>& packagePaths) {
  UrdfRobot robot = readUrdfFile(path);
  std::shared_ptr<Model> model(new Model);
  model->name_ = robot.name;
  MeshLibrary meshes(MeshSearch::withEnvironment(folderOf(path), packagePaths));
  auto description = std::make_shared<RobotModel>(std::move(robot), path, meshes);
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
