#include "trace/Primitive.h"

#include <algorithm>
#include <cmath>

namespace {

// Inverse of an affine matrix given by its first three rows. The scene reader has made
// sure the 3 x 3 part is invertible.
std::array<double, 12> invertAffine(const std::array<double, 12>& m) {
  const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
               i = m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const double s = 1 / det;
  std::array<double, 12> r{};
  r[0] = (e * i - f * h) * s;
  r[1] = (c * h - b * i) * s;
  r[2] = (b * f - c * e) * s;
  r[4] = (f * g - d * i) * s;
  r[5] = (a * i - c * g) * s;
  r[6] = (c * d - a * f) * s;
  r[8] = (d * h - e * g) * s;
  r[9] = (b * g - a * h) * s;
  r[10] = (a * e - b * d) * s;
  for (int row = 0; row < 3; ++row) {
    r[4 * row + 3] = -(r[4 * row] * m[3] + r[4 * row + 1] * m[7] + r[4 * row + 2] * m[11]);
  }
  return r;
}

Vec3 transformPoint(const std::array<double, 12>& m, const Vec3& p) {
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
          m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

}  // namespace

Primitive::Primitive(const SceneShape& shape)
    : kind_(shape.kind),
      worldToLocal_(invertAffine(shape.placement)),
      height_(shape.height),
      bottom_(shape.bottomRadius),
      top_(shape.topRadius),
      material_(shape.material) {
  const auto& m = shape.placement;
  if (kind_ == ShapeKind::Sphere) {
    // An ellipsoid's exact extent along world axis r is the length of row r of its matrix.
    for (const double sign : {-1.0, 1.0}) {
      bounds_.add(Vec3(m[3] + sign * std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]),
                       m[7] + sign * std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]),
                       m[11] + sign * std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10])));
    }
    return;
  }
  Vec3 low(-0.5, -0.5, -0.5), high(0.5, 0.5, 0.5);
  if (kind_ == ShapeKind::Cone) {
    const double r = std::max(bottom_, top_);
    low = {-r, -r, 0};
    high = {r, r, height_};
  }
  for (int corner = 0; corner < 8; ++corner) {
    bounds_.add(transformPoint(m, Vec3(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                       corner & 4 ? high.z : low.z)));
  }
}

Vec3 Primitive::toLocalPoint(const Vec3& p) const { return transformPoint(worldToLocal_, p); }

Vec3 Primitive::toLocalDirection(const Vec3& d) const {
  const auto& m = worldToLocal_;
  return {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
          m[8] * d.x + m[9] * d.y + m[10] * d.z};
}

bool Primitive::intersect(const Ray& ray, double tMin, double tMax, ShapeHit* hit) const {
  const Vec3 o = toLocalPoint(ray.origin), d = toLocalDirection(ray.direction);
  switch (kind_) {
    case ShapeKind::Sphere:
      return hitUnitSphere(o, d, tMin, tMax, hit);
    case ShapeKind::Box:
      return hitUnitBox(o, d, tMin, tMax, hit);
    case ShapeKind::Cone:
      return hitCone(o, d, height_, bottom_, top_, tMin, tMax, hit);
  }
  return false;
}

Vec3 Primitive::normal(const Ray& ray, const ShapeHit& hit) const {
  Vec3 local;
  switch (kind_) {
    case ShapeKind::Sphere:
      local = unitSphereNormal(toLocalPoint(ray.origin) + toLocalDirection(ray.direction) * hit.t);
      break;
    case ShapeKind::Box:
      local = unitBoxNormal(hit.part);
      break;
    case ShapeKind::Cone:
      local = coneNormal(toLocalPoint(ray.origin) + toLocalDirection(ray.direction) * hit.t,
                         hit.part, height_, bottom_, top_);
      break;
  }
  // Normals go back with the transpose of the world-to-local matrix.
  const auto& m = worldToLocal_;
  return normalized(Vec3(m[0] * local.x + m[4] * local.y + m[8] * local.z,
                         m[1] * local.x + m[5] * local.y + m[9] * local.z,
                         m[2] * local.x + m[6] * local.y + m[10] * local.z));
}
