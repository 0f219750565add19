#include "model/UrdfControls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

const double kPi = 3.14159265358979323846;

using Vector = std::array<double, 3>;

Vector cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double length(const Vector& v) { return std::hypot(v[0], v[1], v[2]); }

// The plane's directions u and v of a planar joint with unit axis a (see UrdfControls.h).
std::array<Vector, 2> planeDirections(const Vector& a) {
  int least = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::abs(a[i]) < std::abs(a[least])) least = i;
  }
  Vector u{};
  u[least] = 1;
  for (int i = 0; i < 3; ++i) u[i] -= a[least] * a[i];
  const double size = length(u);
  for (double& c : u) c /= size;
  return {u, cross(a, u)};
}

// The largest power of ten at most a thousandth of the range, so a slider moves in round
// steps; a range wider than the largest double is measured by its half.
double stepFor(double minimum, double maximum) {
  const double range = maximum - minimum;
  if (!(range > 0)) return 1;
  const double digits = std::isfinite(range) ? std::log10(range)
                                             : std::log10(maximum / 2 - minimum / 2) +
                                                   std::log10(2.0);
  const double step = std::pow(10.0, std::floor(digits) - 3);
  return step > 0 ? step : range;
}

ModelControlSpec control(const std::string& name, double minimum, double maximum) {
  return {name, name, minimum, maximum, stepFor(minimum, maximum),
          std::clamp(0.0, minimum, maximum)};
}

// Every joint's motion values (up to six), gathered from the controls.
std::vector<std::array<double, 6>> motionValues(const UrdfRobot& robot,
                                                const std::vector<UrdfControlBinding>& bindings,
                                                const std::vector<double>& controlValues) {
  std::vector<std::array<double, 6>> values(robot.joints.size(), std::array<double, 6>{});
  const std::size_t count = std::min(bindings.size(), controlValues.size());
  for (std::size_t i = 0; i < count; ++i) {
    values[bindings[i].joint][bindings[i].component] = controlValues[i];
  }
  return values;
}

// The size of the robot in its zero pose: the farthest reach of a link's origin plus its
// largest visual, in metres.
double robotExtent(const UrdfRobot& robot) {
  const std::vector<RigidTransform> frames = linkFrames(robot, {}, {});
  double extent = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    double reach = length(frames[i].translation);
    for (const UrdfVisual& visual : robot.links[i].visuals) {
      const UrdfGeometry& g = visual.geometry;
      double size = 0;
      switch (g.kind) {
        case UrdfGeometry::Kind::Box: size = length(g.boxSize) / 2; break;
        case UrdfGeometry::Kind::Cylinder: size = std::hypot(g.radius, g.length / 2); break;
        case UrdfGeometry::Kind::Sphere: size = g.radius; break;
        case UrdfGeometry::Kind::Mesh: size = length(g.meshScale); break;  // unknown: a guess
      }
      reach = std::max(reach, length(frames[i].translation) +
                                  length(visual.origin.translation) + size);
    }
    extent = std::max(extent, reach);
  }
  return extent;
}

RigidTransform jointMotion(const UrdfJoint& joint, const std::array<double, 6>& values,
                           double value) {
  switch (joint.type) {
    case UrdfJointType::Revolute:
    case UrdfJointType::Continuous: return RigidTransform::rotationAbout(joint.axis, value);
    case UrdfJointType::Prismatic:
      return RigidTransform::translationBy(
          {joint.axis[0] * value, joint.axis[1] * value, joint.axis[2] * value});
    case UrdfJointType::Fixed: return RigidTransform();
    case UrdfJointType::Floating:
      return RigidTransform::fromXyzRpy({values[0], values[1], values[2]},
                                        {values[3], values[4], values[5]});
    case UrdfJointType::Planar: {
      const auto [u, v] = planeDirections(joint.axis);
      RigidTransform motion = RigidTransform::rotationAbout(joint.axis, values[2]);
      for (int i = 0; i < 3; ++i) motion.translation[i] = values[0] * u[i] + values[1] * v[i];
      return motion;
    }
  }
  return RigidTransform();
}

}  // namespace

std::vector<ModelControlSpec> urdfControls(const UrdfRobot& robot,
                                           std::vector<UrdfControlBinding>* bindings) {
  std::vector<ModelControlSpec> controls;
  std::vector<UrdfControlBinding> bound;
  double reach = -1;  // twice the robot's size, computed when a joint needs it
  auto moveRange = [&]() {
    if (reach < 0) reach = std::max(1.0, 2 * robotExtent(robot));
    return reach;
  };
  for (std::size_t j = 0; j < robot.joints.size(); ++j) {
    const UrdfJoint& joint = robot.joints[j];
    const int index = static_cast<int>(j);
    if (joint.mimic) continue;
    auto add = [&](const std::string& suffix, int component, double minimum, double maximum) {
      controls.push_back(control(joint.name + suffix, minimum, maximum));
      bound.push_back({index, component});
    };
    switch (joint.type) {
      case UrdfJointType::Revolute:
      case UrdfJointType::Prismatic: add("", 0, joint.lower, joint.upper); break;
      case UrdfJointType::Continuous: add("", 0, -kPi, kPi); break;
      case UrdfJointType::Fixed: break;
      case UrdfJointType::Floating: {
        const double range = moveRange();
        add(".x", 0, -range, range);
        add(".y", 1, -range, range);
        add(".z", 2, -range, range);
        add(".roll", 3, -kPi, kPi);
        add(".pitch", 4, -kPi, kPi);
        add(".yaw", 5, -kPi, kPi);
        break;
      }
      case UrdfJointType::Planar: {
        const double range = moveRange();
        add(".x", 0, -range, range);
        add(".y", 1, -range, range);
        add(".angle", 2, -kPi, kPi);
        break;
      }
    }
  }
  if (bindings) *bindings = std::move(bound);
  return controls;
}

std::vector<double> jointValues(const UrdfRobot& robot,
                                const std::vector<UrdfControlBinding>& bindings,
                                const std::vector<double>& controlValues) {
  const std::vector<std::array<double, 6>> motions =
      motionValues(robot, bindings, controlValues);
  const std::size_t count = robot.joints.size();
  std::vector<double> values(count, 0);
  std::vector<bool> known(count, false);
  for (std::size_t j = 0; j < count; ++j) {
    const UrdfJoint& joint = robot.joints[j];
    if (joint.mimic) continue;
    const bool oneValue = joint.type == UrdfJointType::Revolute ||
                          joint.type == UrdfJointType::Continuous ||
                          joint.type == UrdfJointType::Prismatic;
    values[j] = oneValue ? motions[j][0] : 0;
    known[j] = true;
  }
  // Mimic chains end at a joint of its own (the reader refuses loops): follow each one to a
  // known value and fill the chain back, so every joint is resolved once.
  std::vector<int> chain;
  for (std::size_t start = 0; start < count; ++start) {
    chain.clear();
    for (int j = static_cast<int>(start); !known[j]; j = robot.joints[j].mimic->joint) {
      chain.push_back(j);
    }
    for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
      const UrdfMimic& mimic = *robot.joints[*k].mimic;
      values[*k] = mimic.multiplier * values[mimic.joint] + mimic.offset;
      known[*k] = true;
    }
  }
  return values;
}

std::vector<RigidTransform> linkFrames(const UrdfRobot& robot,
                                       const std::vector<UrdfControlBinding>& bindings,
                                       const std::vector<double>& controlValues) {
  const std::vector<std::array<double, 6>> motions =
      motionValues(robot, bindings, controlValues);
  const std::vector<double> values = jointValues(robot, bindings, controlValues);
  std::vector<RigidTransform> frames(robot.links.size());
  for (int j : robot.jointOrder) {
    const UrdfJoint& joint = robot.joints[j];
    frames[joint.childLink] =
        frames[joint.parentLink] * joint.origin * jointMotion(joint, motions[j], values[j]);
  }
  return frames;
}
