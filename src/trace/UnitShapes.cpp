#include "trace/UnitShapes.h"

#include <cmath>
#include <utility>

namespace {

// Roots of a t² + 2 half t + c = 0 in increasing order, in the form that does not cancel
// digits when half² is much larger than a c. a may be 0 (one root; the other is infinite).
bool solveQuadratic(double a, double half, double c, double* t0, double* t1) {
  const double discriminant = half * half - a * c;
  if (discriminant < 0) return false;
  const double q = -(half + std::copysign(std::sqrt(discriminant), half));
  if (q == 0) {  // half and the discriminant are 0: a double root at -half / a = 0
    if (a == 0) return false;
    *t0 = *t1 = 0;
    return true;
  }
  double r0 = q / a, r1 = c / q;
  if (r0 > r1) std::swap(r0, r1);
  *t0 = r0;
  *t1 = r1;
  return true;
}

bool within(double t, double tMin, double tMax) { return t > tMin && t < tMax; }

}  // namespace

bool hitUnitSphere(const Vec3& o, const Vec3& d, double tMin, double tMax, ShapeHit* hit) {
  double t0, t1;
  if (!solveQuadratic(dot(d, d), dot(o, d), dot(o, o) - 1, &t0, &t1)) return false;
  const double t = within(t0, tMin, tMax) ? t0 : t1;
  if (!within(t, tMin, tMax)) return false;
  hit->t = t;
  hit->part = 0;
  return true;
}

bool hitUnitBox(const Vec3& o, const Vec3& d, double tMin, double tMax, ShapeHit* hit) {
  double tNear = -INFINITY, tFar = INFINITY;
  int nearPart = 0, farPart = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double oa = o[axis], da = d[axis];
    if (da == 0) {
      // Parallel to this pair of faces: inside the slab (faces included) or never in it.
      if (oa < -0.5 || oa > 0.5) return false;
      continue;
    }
    const double tLow = (-0.5 - oa) / da, tHigh = (0.5 - oa) / da;
    const bool forward = da > 0;
    const double enter = forward ? tLow : tHigh, leave = forward ? tHigh : tLow;
    if (enter > tNear) {
      tNear = enter;
      nearPart = 2 * axis + (forward ? 0 : 1);
    }
    if (leave < tFar) {
      tFar = leave;
      farPart = 2 * axis + (forward ? 1 : 0);
    }
  }
  if (tNear > tFar) return false;
  if (within(tNear, tMin, tMax)) {
    hit->t = tNear;
    hit->part = nearPart;
    return true;
  }
  if (within(tFar, tMin, tMax)) {
    hit->t = tFar;
    hit->part = farPart;
    return true;
  }
  return false;
}

bool hitCone(const Vec3& o, const Vec3& d, double height, double bottom, double top, double tMin,
             double tMax, ShapeHit* hit) {
  bool found = false;
  auto take = [&](double t, int part) {
    if (within(t, tMin, tMax) && (!found || t < hit->t)) {
      hit->t = t;
      hit->part = part;
      found = true;
    }
  };

  // Side: x² + y² = r(z)² with r(z) = bottom + slope z, for 0 <= z <= height. Both radii
  // are at least 0, so the other nappe of the quadric lies outside that range of z.
  const double slope = (top - bottom) / height;
  const double radiusAtOrigin = bottom + slope * o.z;
  double t0, t1;
  if (solveQuadratic(d.x * d.x + d.y * d.y - slope * slope * d.z * d.z,
                     o.x * d.x + o.y * d.y - slope * radiusAtOrigin * d.z,
                     o.x * o.x + o.y * o.y - radiusAtOrigin * radiusAtOrigin, &t0, &t1)) {
    for (const double t : {t0, t1}) {
      const double z = o.z + t * d.z;
      if (z >= 0 && z <= height) take(t, 0);
    }
  }

  // Caps: discs in the planes z = 0 and z = height, rims included.
  if (d.z != 0) {
    const struct {
      double z, radius;
      int part;
    } caps[] = {{0, bottom, 1}, {height, top, 2}};
    for (const auto& cap : caps) {
      if (cap.radius <= 0) continue;
      const double t = (cap.z - o.z) / d.z;
      const double x = o.x + t * d.x, y = o.y + t * d.y;
      if (x * x + y * y <= cap.radius * cap.radius) take(t, cap.part);
    }
  }
  return found;
}

Vec3 unitSphereNormal(const Vec3& point) { return point; }

Vec3 unitBoxNormal(int part) {
  Vec3 n;
  const double sign = (part & 1) ? 1 : -1;
  if (part / 2 == 0) n.x = sign;
  if (part / 2 == 1) n.y = sign;
  if (part / 2 == 2) n.z = sign;
  return n;
}

Vec3 coneNormal(const Vec3& point, int part, double height, double bottom, double top) {
  if (part == 1) return {0, 0, -1};
  if (part == 2) return {0, 0, 1};
  const double slope = (top - bottom) / height;
  const Vec3 n(point.x, point.y, -slope * (bottom + slope * point.z));
  // At a pointed tip the surface has no single normal: take the axis away from the cone.
  if (n.x == 0 && n.y == 0 && n.z == 0) return {0, 0, top == 0 ? 1.0 : -1.0};
  return n;
}
