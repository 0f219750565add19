#pragma once

#include <vector>

#include "core/ModelControlSpec.h"
#include "model/RigidTransform.h"
#include "model/UrdfRobot.h"

// A URDF robot's controls and its forward kinematics: the controls are the values a user
// sets; every joint's motion and every link's frame follow from them.

// What one control moves: a joint, and which of its values. Revolute, continuous and
// prismatic joints have one value (component 0); a floating joint six (0 to 5: x, y, z,
// roll, pitch, yaw); a planar joint three (0 to 2: x, y, angle).
struct UrdfControlBinding {
  int joint;
  int component;
};

// One control per value of each joint that moves on its own, in the file's order of joints;
// fixed joints and mimic joints have none. Ranges: a revolute or prismatic joint's limits;
// -pi to pi for continuous joints and every angle of floating and planar joints; twice the
// robot's size each way (at least 1 m) for floating and planar moves. Names and labels are
// the joint's name, with ".x", ".y", ".z", ".roll", ".pitch", ".yaw" or ".angle" for
// joints of several values. A planar joint's x and y run along two unit vectors u and v
// perpendicular to its axis a: u is the coordinate axis least along a (x before y before z
// on a tie) made perpendicular to a, and v = a x u; for a = z they are x and y.
// bindings (when given) receives what each control moves.
std::vector<ModelControlSpec> urdfControls(const UrdfRobot& robot,
                                           std::vector<UrdfControlBinding>* bindings);

// Each joint's value from the control values (radians or metres): the control's value for
// a joint with one, multiplier * other + offset for a mimic joint (chains followed to their
// end), 0 for fixed, floating and planar joints. A value missing from controlValues is 0.
std::vector<double> jointValues(const UrdfRobot& robot,
                                const std::vector<UrdfControlBinding>& bindings,
                                const std::vector<double>& controlValues);

// Each link's frame in the root link's frame (z up), one per link in the file's order:
// a child's frame is its parent's times the joint's origin times the joint's motion.
std::vector<RigidTransform> linkFrames(const UrdfRobot& robot,
                                       const std::vector<UrdfControlBinding>& bindings,
                                       const std::vector<double>& controlValues);
