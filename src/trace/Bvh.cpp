#include "trace/Bvh.h"

#include <algorithm>
#include <cmath>

namespace {

// Testing a placed shape costs about twice visiting a node: the ray goes into its space.
constexpr BvhCosts kCosts{1.0, 2.0};

// Whether the ray is inside the box for some t in [tMin, tMax]. Per axis the ray enters
// by the face its direction's sign picks. An origin lying exactly on a face's plane with a
// zero direction component gives 0 x infinity = NaN there; the comparisons are written so
// that NaN never narrows the range, which keeps the test conservative.
bool rayMeetsBox(const Bounds& b, const Vec3& origin, const Vec3& inverse, const bool negative[3],
                 double tMin, double tMax) {
  const double nearX = ((negative[0] ? b.high.x : b.low.x) - origin.x) * inverse.x;
  const double farX = ((negative[0] ? b.low.x : b.high.x) - origin.x) * inverse.x;
  const double nearY = ((negative[1] ? b.high.y : b.low.y) - origin.y) * inverse.y;
  const double farY = ((negative[1] ? b.low.y : b.high.y) - origin.y) * inverse.y;
  const double nearZ = ((negative[2] ? b.high.z : b.low.z) - origin.z) * inverse.z;
  const double farZ = ((negative[2] ? b.low.z : b.high.z) - origin.z) * inverse.z;
  tMin = nearX > tMin ? nearX : tMin;
  tMin = nearY > tMin ? nearY : tMin;
  tMin = nearZ > tMin ? nearZ : tMin;
  tMax = farX < tMax ? farX : tMax;
  tMax = farY < tMax ? farY : tMax;
  tMax = farZ < tMax ? farZ : tMax;
  return tMin <= tMax;
}

}  // namespace

Bvh::Bvh(const std::vector<Primitive>& primitives, BvhLayout layout) : primitives_(primitives) {
  const std::size_t n = primitives.size();
  if (n == 0) return;
  if (layout == BvhLayout::SingleLeaf) {
    BvhNode leaf;
    for (const Primitive& p : primitives) leaf.bounds.add(p.bounds());
    leaf.count = static_cast<int>(n);
    nodes_.push_back(leaf);
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
    return;
  }
  std::vector<Bounds> boxes(n);
  std::vector<Vec3> centres(n);
  for (std::size_t i = 0; i < n; ++i) {
    boxes[i] = primitives[i].bounds();
    centres[i] = boxes[i].centre();
  }
  nodes_ = buildBvh(boxes, centres, kCosts, order_);
}

template <bool kAnyHit>
bool Bvh::traverse(const Ray& ray, double tMin, double tMax, ShapeHit* hit, int* primitive) const {
  if (nodes_.empty()) return false;
  const Vec3 inverse(1 / ray.direction.x, 1 / ray.direction.y, 1 / ray.direction.z);
  const bool negative[3] = {ray.direction.x < 0, ray.direction.y < 0, ray.direction.z < 0};
  int stack[kBvhMaxDepth];
  int size = 0;
  int node = 0;
  bool found = false;
  for (;;) {
    const BvhNode& current = nodes_[node];
    if (rayMeetsBox(current.bounds, ray.origin, inverse, negative, tMin, tMax)) {
      if (current.count > 0) {
        for (int i = current.first; i < current.first + current.count; ++i) {
          if (kAnyHit) {
            if (primitives_[order_[i]].occludes(ray, tMin, tMax)) return true;
            continue;
          }
          ShapeHit candidate;
          if (primitives_[order_[i]].intersect(ray, tMin, tMax, &candidate)) {
            found = true;
            tMax = candidate.t;
            *hit = candidate;
            *primitive = order_[i];
          }
        }
      } else if (negative[current.axis]) {
        stack[size++] = node + 1;
        node = current.first;
        continue;
      } else {
        stack[size++] = current.first;
        node = node + 1;
        continue;
      }
    }
    if (size == 0) break;
    node = stack[--size];
  }
  return found;
}

bool Bvh::closestHit(const Ray& ray, double tMin, double tMax, ShapeHit* hit,
                     int* primitive) const {
  return traverse<false>(ray, tMin, tMax, hit, primitive);
}

bool Bvh::anyHit(const Ray& ray, double tMin, double tMax) const {
  ShapeHit unused;
  int unusedIndex;
  return traverse<true>(ray, tMin, tMax, &unused, &unusedIndex);
}

namespace {

// Whether the sphere (centre, radius) meets the cone from apex within the half angle of the
// unit axis whose cosine and sine are given.
bool sphereMeetsCone(const Vec3& centre, double radius, const Vec3& apex, const Vec3& axis,
                     double cosHalf, double sinHalf) {
  const Vec3 v = centre - apex;
  const double distance = length(v);
  if (distance <= radius) return true;
  // The sphere spans the angle asin(radius / distance) about v; the cone reaches it when
  // the angle between v and the axis is at most the half angle plus that.
  const double sinSpan = radius / distance, cosSpan = std::sqrt(1 - sinSpan * sinSpan);
  const double cosReach = cosHalf * cosSpan - sinHalf * sinSpan;  // cos(half + span)
  if (sinHalf * cosSpan + cosHalf * sinSpan < 0 && cosReach < 0) return true;  // past pi
  return dot(v, axis) >= distance * cosReach;
}

// Whether the box may meet the cone: not when the apex lies beyond one of its faces and
// every direction of the cone (within the half angle of the axis) leads away from it.
bool boxMayMeetCone(const Bounds& b, const Vec3& apex, const Vec3& axis, double sinHalf) {
  for (int a = 0; a < 3; ++a) {
    if (apex[a] > b.high[a] && axis[a] >= sinHalf) return false;
    if (apex[a] < b.low[a] && -axis[a] >= sinHalf) return false;
  }
  return true;
}

// Whether the bounds may meet the cone, judged by their sphere and their faces. Bounds
// that are not finite cannot be judged: they count as met.
bool boundsMayMeetCone(const Bounds& b, const Vec3& apex, const Vec3& axis, double cosHalf,
                       double sinHalf) {
  const double radius = 0.5 * length(b.high - b.low);
  if (!std::isfinite(radius)) return true;
  return boxMayMeetCone(b, apex, axis, sinHalf) &&
         sphereMeetsCone(b.centre(), radius, apex, axis, cosHalf, sinHalf);
}

}  // namespace

bool Bvh::primitivesInCone(const Vec3& apex, const Vec3& axis, double halfAngle,
                           std::size_t limit, std::vector<int>& out) const {
  if (nodes_.empty()) return true;
  const double cosHalf = std::cos(halfAngle), sinHalf = std::sin(halfAngle);
  int stack[kBvhMaxDepth];
  int size = 0;
  int node = 0;
  for (;;) {
    const BvhNode& current = nodes_[node];
    if (boundsMayMeetCone(current.bounds, apex, axis, cosHalf, sinHalf)) {
      if (current.count > 0) {
        for (int i = current.first; i < current.first + current.count; ++i) {
          if (boundsMayMeetCone(primitives_[order_[i]].bounds(), apex, axis, cosHalf, sinHalf)) {
            out.push_back(order_[i]);
          }
        }
        if (out.size() > limit) return false;
      } else {
        stack[size++] = current.first;
        node = node + 1;
        continue;
      }
    }
    if (size == 0) break;
    node = stack[--size];
  }
  return true;
}
