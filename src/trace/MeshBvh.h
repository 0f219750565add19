#pragma once

#include <cstdint>
#include <vector>

#include "core/TriangleMesh.h"
#include "trace/Bounds.h"
#include "trace/UnitShapes.h"

// The triangles of one part of a mesh behind their own bounding volume hierarchy, in the
// mesh's frame, built once per mesh and part and shared by every surface that draws it
// (each surface's Primitive takes rays into this frame). Binned surface area heuristic, as
// the scene's Bvh. A hit's part is the triangle's index in the mesh (indices / 3).
class MeshBvh {
 public:
  // mesh must outlive the hierarchy.
  MeshBvh(const TriangleMesh& mesh, const TriangleMesh::Part& part);

  const Bounds& bounds() const { return bounds_; }
  bool closestHit(const Vec3& origin, const Vec3& direction, double tMin, double tMax,
                  ShapeHit* hit) const;
  // The smooth normal (not of unit length) and texture coordinates at a point of
  // triangle `triangle`, from its corners' by the point's barycentric coordinates.
  void surfaceAt(const Vec3& point, int triangle, Vec3* normal, double* s, double* t) const;
  const TriangleMesh& mesh() const { return mesh_; }

 private:
  struct Node {
    Bounds bounds;
    int first = 0;  // a leaf's first triangle in triangles_, or an inner node's second child
    int count = 0;  // 0 for an inner node, whose first child follows it
    int axis = 0;
  };
  // A triangle ready for the ray test: a corner and the edges from it, and its index.
  struct Triangle {
    float corner[3], edge1[3], edge2[3];
    std::uint32_t index;
  };

  int build(std::vector<std::uint32_t>& order, const std::vector<Bounds>& boxes, int begin,
            int end, int depth);
  void barycentric(const Vec3& point, int triangle, double* u, double* v) const;

  const TriangleMesh& mesh_;
  std::uint32_t firstTriangle_ = 0;  // the part's first triangle in the mesh
  std::vector<Node> nodes_;
  std::vector<Triangle> triangles_;  // in leaf order
  Bounds bounds_;
};
