#pragma once

#include "trace/Vec3.h"

// The points origin + t direction, t >= 0, in whichever space origin and direction are.
struct Ray {
  Vec3 origin;
  Vec3 direction;  // need not be of unit length: t counts multiples of it
};
