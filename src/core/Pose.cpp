/*
 * Builds a starting pose whose control values follow the table's order.
 */
#include "core/Pose.h"

Pose Pose::defaults(const ControlTable& controls) {
  Pose pose;
  pose.controls.reserve(controls.size());
  for (const ModelControlSpec& control : controls) pose.controls.push_back(control.defaultValue);
  return pose;
}
