#include "core/Pose.h"

Pose Pose::defaults() {
  ControlSpec table[CONTROL_COUNT];
  fillControlTable(table);
  Pose pose;
  for (int i = 0; i < CONTROL_COUNT; ++i) pose.controls[i] = table[i].value;
  return pose;
}
