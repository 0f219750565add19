#pragma once

#include "trace/Ray.h"

// Ray tests against the unit shapes, in the shape's own space. Each finds the nearest
// crossing with tMin < t < tMax; a ray that only touches the surface (a tangent, an edge,
// a rim) counts as crossing it. `part` tells which surface was crossed, for its normal.
struct ShapeHit {
  double t = 0;
  int part = 0;
};

// The sphere of radius 1 about the origin. Part 0.
bool hitUnitSphere(const Vec3& origin, const Vec3& direction, double tMin, double tMax,
                   ShapeHit* hit);

// The cube of edge 1 centred on the origin. Part 2 * axis + (1 on the + face, 0 on the -).
bool hitUnitBox(const Vec3& origin, const Vec3& direction, double tMin, double tMax, ShapeHit* hit);

// The cone along +z from z = 0 (radius bottom) to z = height (radius top), height > 0,
// radii >= 0. The flat end of a radius above 0 is capped. Parts: 0 side, 1 bottom, 2 top.
bool hitCone(const Vec3& origin, const Vec3& direction, double height, double bottom, double top,
             double tMin, double tMax, ShapeHit* hit);

// Outward normals at a point of the surface, not of unit length.
Vec3 unitSphereNormal(const Vec3& point);
Vec3 unitBoxNormal(int part);
Vec3 coneNormal(const Vec3& point, int part, double height, double bottom, double top);
