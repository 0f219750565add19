#include "model/RobotModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The corners of the box that holds a visual's geometry, in the geometry's frame.
std::vector<std::array<double, 3>> geometryCorners(const UrdfGeometry& geometry) {
  std::array<double, 3> half{};
  switch (geometry.kind) {
    case UrdfGeometry::Kind::Box:
      half = {geometry.boxSize[0] / 2, geometry.boxSize[1] / 2, geometry.boxSize[2] / 2};
      break;
    case UrdfGeometry::Kind::Cylinder:
      half = {geometry.radius, geometry.radius, geometry.length / 2};
      break;
    case UrdfGeometry::Kind::Sphere:
      half = {geometry.radius, geometry.radius, geometry.radius};
      break;
    case UrdfGeometry::Kind::Mesh:
      return {};
  }
  std::vector<std::array<double, 3>> corners;
  for (int i = 0; i < 8; ++i) {
    corners.push_back(
        {i & 1 ? half[0] : -half[0], i & 2 ? half[1] : -half[1], i & 4 ? half[2] : -half[2]});
  }
  return corners;
}

}  // namespace

RigidTransform worldFromUrdf() {
  RigidTransform turn;
  turn.rotation = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // (x, y, z) -> (x, z, -y)
  return turn;
}

RobotModel::RobotModel(UrdfRobot robot, std::string sourceFile)
    : robot_(std::move(robot)), sourceFile_(std::move(sourceFile)) {
  controls_ = urdfControls(robot_, &bindings_);
  std::vector<double> defaults;
  for (const ModelControlSpec& control : controls_) defaults.push_back(control.defaultValue);

  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  boundsMinimum_ = {kInfinity, kInfinity, kInfinity};
  boundsMaximum_ = {-kInfinity, -kInfinity, -kInfinity};
  const std::vector<RigidTransform> frames = linkFrames(defaults);
  for (std::size_t link = 0; link < frames.size(); ++link) {
    // The link's origin counts too, so a robot without visuals still has a place.
    std::vector<std::array<double, 3>> points = {frames[link].translation};
    for (const UrdfVisual& visual : robot_.links[link].visuals) {
      const RigidTransform frame = visualFrame(frames[link], visual);
      for (const auto& corner : geometryCorners(visual.geometry)) {
        points.push_back(frame.apply(corner));
      }
    }
    for (const auto& point : points) {
      for (int axis = 0; axis < 3; ++axis) {
        boundsMinimum_[axis] = std::min(boundsMinimum_[axis], point[axis]);
        boundsMaximum_[axis] = std::max(boundsMaximum_[axis], point[axis]);
      }
    }
  }
}

std::vector<RigidTransform> RobotModel::linkFrames(const std::vector<double>& controlValues) const {
  std::vector<RigidTransform> frames = ::linkFrames(robot_, bindings_, controlValues);
  const RigidTransform turn = worldFromUrdf();
  for (RigidTransform& frame : frames) frame = turn * frame;
  return frames;
}

RigidTransform RobotModel::visualFrame(const RigidTransform& linkFrame, const UrdfVisual& visual) {
  return linkFrame * visual.origin;
}

double RobotModel::radius() const {
  double squared = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double half = (boundsMaximum_[axis] - boundsMinimum_[axis]) / 2;
    squared += half * half;
  }
  // A robot of one point still gets a view a few centimetres across.
  return std::max(std::sqrt(squared), 0.05);
}

std::array<double, 3> RobotModel::centre() const {
  return {(boundsMinimum_[0] + boundsMaximum_[0]) / 2, (boundsMinimum_[1] + boundsMaximum_[1]) / 2,
          (boundsMinimum_[2] + boundsMaximum_[2]) / 2};
}
