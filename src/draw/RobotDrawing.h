#pragma once

#include "core/Pose.h"

class RobotModel;

// A robot and its floor drawn from a pose, after a base view pass (beginViewPass): the view
// pass's two white lights and a soft ambient light, each visual in its material's colour (a
// grey without one) through the primitives, and a floor slab under the lowest point of the
// loaded pose. Like the insect's drawing, the same pass yields a picture or a scene.
void drawRobot(const RobotModel& robot, const Pose& pose, bool withFloor);
