#pragma once

#include <cstdint>
#include <vector>

#include "core/TriangleMesh.h"
#include "trace/Bounds.h"
#include "trace/UnitShapes.h"

// The triangles of one part of a mesh behind their own bounding volume hierarchy, in the
// mesh's frame, built once per mesh and part and shared by every surface that draws it
// (each surface's Primitive takes rays into this frame). Built as the scene's Bvh is
// (BvhBuild), then laid out compactly for the ray walk. A hit's part is the triangle's
// index in the mesh (indices / 3).
class MeshBvh {
 public:
  // mesh must outlive the hierarchy.
  MeshBvh(const TriangleMesh& mesh, const TriangleMesh::Part& part);

  const Bounds& bounds() const { return bounds_; }
  bool closestHit(const Vec3& origin, const Vec3& direction, double tMin, double tMax,
                  ShapeHit* hit) const;
  // Whether any triangle crosses the ray with tMin < t < tMax: for shadows, which need
  // not find the nearest.
  bool anyHit(const Vec3& origin, const Vec3& direction, double tMin, double tMax) const;
  // The smooth normal (not of unit length) and texture coordinates at a point of
  // triangle `triangle`, from its corners' by the point's barycentric coordinates.
  void surfaceAt(const Vec3& point, int triangle, Vec3* normal, double* s, double* t) const;
  const TriangleMesh& mesh() const { return mesh_; }

 private:
  // Two nodes to a cache line. The corners are floats, so float bounds hold them exactly.
  struct Node {
    float low[3], high[3];
    std::int32_t first;  // a leaf's first triangle in triangles_, or an inner node's second child
    std::int32_t countAndAxis;  // triangles << 2 | split axis; no triangles: an inner node,
                                // whose first child follows it
  };
  // A triangle ready for the ray test: a corner and the edges from it, and its index.
  struct Triangle {
    float corner[3], edge1[3], edge2[3];
    std::uint32_t index;
  };

  template <bool kAnyHit>
  bool traverse(const Vec3& origin, const Vec3& direction, double tMin, double tMax,
                ShapeHit* hit) const;
  void barycentric(const Vec3& point, int triangle, double* u, double* v) const;

  const TriangleMesh& mesh_;
  std::vector<Node> nodes_;
  std::vector<Triangle> triangles_;  // in leaf order
  Bounds bounds_;
};
