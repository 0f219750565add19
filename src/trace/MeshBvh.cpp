#include "trace/MeshBvh.h"

#include <algorithm>
#include <cmath>

#include "trace/BvhBuild.h"

namespace {

// A triangle test costs about as much as a node visit.
constexpr BvhCosts kCosts{1.0, 1.0};

Vec3 cornerOf(const TriangleMesh& mesh, std::uint32_t vertex) {
  const float* p = &mesh.positions[3 * std::size_t{vertex}];
  return {p[0], p[1], p[2]};
}

}  // namespace

MeshBvh::MeshBvh(const TriangleMesh& mesh, const TriangleMesh::Part& part) : mesh_(mesh) {
  const std::uint32_t count = part.indexCount / 3;
  const std::uint32_t firstTriangle = part.firstIndex / 3;
  std::vector<Bounds> boxes(count);
  std::vector<Vec3> centres(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      boxes[i].add(cornerOf(mesh, mesh.indices[3 * (firstTriangle + i) + k]));
    }
    centres[i] = boxes[i].centre();
  }
  std::vector<int> order;
  const std::vector<BvhNode> built = buildBvh(boxes, centres, kCosts, order);
  if (built.empty()) return;
  bounds_ = built[0].bounds;
  nodes_.reserve(built.size());
  for (const BvhNode& b : built) {
    Node node;
    for (int axis = 0; axis < 3; ++axis) {
      node.low[axis] = static_cast<float>(b.bounds.low[axis]);
      node.high[axis] = static_cast<float>(b.bounds.high[axis]);
    }
    node.first = b.first;
    node.countAndAxis = b.count << 2 | b.axis;
    nodes_.push_back(node);
  }
  triangles_.reserve(count);
  for (const int entry : order) {
    const std::uint32_t triangle = firstTriangle + static_cast<std::uint32_t>(entry);
    const Vec3 a = cornerOf(mesh, mesh.indices[3 * triangle]);
    const Vec3 e1 = cornerOf(mesh, mesh.indices[3 * triangle + 1]) - a;
    const Vec3 e2 = cornerOf(mesh, mesh.indices[3 * triangle + 2]) - a;
    Triangle t;
    for (int k = 0; k < 3; ++k) {
      t.corner[k] = static_cast<float>(a[k]);
      t.edge1[k] = static_cast<float>(e1[k]);
      t.edge2[k] = static_cast<float>(e2[k]);
    }
    t.index = triangle;
    triangles_.push_back(t);
  }
}

template <bool kAnyHit>
bool MeshBvh::traverse(const Vec3& origin, const Vec3& direction, double tMin, double tMax,
                       ShapeHit* hit) const {
  if (nodes_.empty()) return false;
  const double o[3] = {origin.x, origin.y, origin.z};
  const double inverse[3] = {1 / direction.x, 1 / direction.y, 1 / direction.z};
  const bool negative[3] = {direction.x < 0, direction.y < 0, direction.z < 0};
  int stack[kBvhMaxDepth];
  int top = 0;
  int node = 0;
  bool found = false;
  for (;;) {
    const Node& n = nodes_[node];
    // The slabs, entered by the face the direction's sign picks; NaN (an origin on a face's
    // plane, the direction along it) never narrows the range.
    double near = tMin, far = tMax;
    for (int axis = 0; axis < 3; ++axis) {
      const double enter = ((negative[axis] ? n.high : n.low)[axis] - o[axis]) * inverse[axis];
      const double leave = ((negative[axis] ? n.low : n.high)[axis] - o[axis]) * inverse[axis];
      near = enter > near ? enter : near;
      far = leave < far ? leave : far;
    }
    if (near <= far) {
      const int count = n.countAndAxis >> 2;
      if (count > 0) {
        for (int i = n.first; i < n.first + count; ++i) {
          // Moller-Trumbore, both faces, in double precision.
          const Triangle& tri = triangles_[i];
          const Vec3 e1(tri.edge1[0], tri.edge1[1], tri.edge1[2]);
          const Vec3 e2(tri.edge2[0], tri.edge2[1], tri.edge2[2]);
          const Vec3 p = cross(direction, e2);
          const double det = dot(e1, p);
          if (det == 0 || !std::isfinite(det)) continue;
          const double inverseDet = 1 / det;
          const Vec3 s = origin - Vec3(tri.corner[0], tri.corner[1], tri.corner[2]);
          const double u = dot(s, p) * inverseDet;
          if (u < 0 || u > 1) continue;
          const Vec3 q = cross(s, e1);
          const double v = dot(direction, q) * inverseDet;
          if (v < 0 || u + v > 1) continue;
          const double t = dot(e2, q) * inverseDet;
          if (t > tMin && t < tMax) {
            if (kAnyHit) return true;
            tMax = t;
            hit->t = t;
            hit->part = static_cast<int>(tri.index);
            found = true;
          }
        }
      } else {
        // The nearer child first, the other later.
        int first = node + 1, second = n.first;
        if (negative[n.countAndAxis & 3]) std::swap(first, second);
        stack[top++] = second;
        node = first;
        continue;
      }
    }
    if (top == 0) break;
    node = stack[--top];
  }
  return found;
}

bool MeshBvh::closestHit(const Vec3& origin, const Vec3& direction, double tMin, double tMax,
                         ShapeHit* hit) const {
  return traverse<false>(origin, direction, tMin, tMax, hit);
}

bool MeshBvh::anyHit(const Vec3& origin, const Vec3& direction, double tMin,
                     double tMax) const {
  return traverse<true>(origin, direction, tMin, tMax, nullptr);
}

void MeshBvh::barycentric(const Vec3& point, int triangle, double* u, double* v) const {
  const std::uint32_t* corners = &mesh_.indices[3 * std::size_t(triangle)];
  const Vec3 a = cornerOf(mesh_, corners[0]);
  const Vec3 e1 = cornerOf(mesh_, corners[1]) - a, e2 = cornerOf(mesh_, corners[2]) - a;
  const Vec3 d = point - a;
  const double d11 = dot(e1, e1), d12 = dot(e1, e2), d22 = dot(e2, e2);
  const double d1 = dot(d, e1), d2 = dot(d, e2);
  const double det = d11 * d22 - d12 * d12;
  if (!(det != 0) || !std::isfinite(det)) {
    *u = *v = 1.0 / 3;
    return;
  }
  *u = (d22 * d1 - d12 * d2) / det;
  *v = (d11 * d2 - d12 * d1) / det;
}

void MeshBvh::surfaceAt(const Vec3& point, int triangle, Vec3* normal, double* s,
                        double* t) const {
  double u, v;
  barycentric(point, triangle, &u, &v);
  const double w = 1 - u - v;
  const std::uint32_t* corners = &mesh_.indices[3 * std::size_t(triangle)];
  const double weights[3] = {w, u, v};
  *normal = Vec3();
  *s = *t = 0;
  for (int k = 0; k < 3; ++k) {
    const float* n = &mesh_.normals[3 * std::size_t{corners[k]}];
    *normal += Vec3(n[0], n[1], n[2]) * weights[k];
    if (mesh_.hasTexCoords()) {
      *s += mesh_.texCoords[2 * std::size_t{corners[k]}] * weights[k];
      *t += mesh_.texCoords[2 * std::size_t{corners[k]} + 1] * weights[k];
    }
  }
  if (!(length(*normal) > 1e-6)) {  // corners whose normals cancel: the face's own
    const Vec3 a = cornerOf(mesh_, corners[0]);
    *normal = cross(cornerOf(mesh_, corners[1]) - a, cornerOf(mesh_, corners[2]) - a);
  }
}
