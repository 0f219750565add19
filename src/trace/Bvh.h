#pragma once

#include <vector>

#include "trace/BvhBuild.h"
#include "trace/Primitive.h"

// How the hierarchy is laid out: built by the surface area heuristic, or one leaf that
// holds every primitive, so that each ray tests them all (the benchmark's baseline).
enum class BvhLayout { SurfaceArea, SingleLeaf };

// A bounding volume hierarchy over the primitives, built with the binned surface area
// heuristic (BvhBuild). It refers to the primitives, which must outlive it and not move.
class Bvh {
 public:
  Bvh(const std::vector<Primitive>& primitives, BvhLayout layout);

  // The nearest crossing with tMin < t < tMax; primitive is its index.
  bool closestHit(const Ray& ray, double tMin, double tMax, ShapeHit* hit, int* primitive) const;
  // Whether anything crosses the ray with tMin < t < tMax: for shadows.
  bool anyHit(const Ray& ray, double tMin, double tMax) const;

  // Appends to out the primitives whose bounds may meet a ray from apex within halfAngle
  // (radians, below pi / 2) of the unit axis: a cone of shadow rays gathers what could block
  // any of them with one walk of the hierarchy. Conservative: each box is taken as its
  // bounding sphere. Stops and returns false once out would hold more than limit.
  bool primitivesInCone(const Vec3& apex, const Vec3& axis, double halfAngle, std::size_t limit,
                        std::vector<int>& out) const;

  int nodeCount() const { return static_cast<int>(nodes_.size()); }

 private:
  template <bool kAnyHit>
  bool traverse(const Ray& ray, double tMin, double tMax, ShapeHit* hit, int* primitive) const;

  const std::vector<Primitive>& primitives_;
  std::vector<int> order_;  // the primitives in leaf order
  std::vector<BvhNode> nodes_;
};
