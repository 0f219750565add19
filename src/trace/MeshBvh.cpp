#include "trace/MeshBvh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBins = 16;
constexpr int kMaxDepth = 64;  // the traversal stack holds this many pending nodes
constexpr int kLeafSize = 4;
constexpr double kTraversalCost = 1.0;
constexpr double kIntersectionCost = 1.0;

Vec3 cornerOf(const TriangleMesh& mesh, std::uint32_t vertex) {
  const float* p = &mesh.positions[3 * std::size_t{vertex}];
  return {p[0], p[1], p[2]};
}

bool rayMeetsBox(const Bounds& b, const Vec3& origin, const Vec3& inverse, double tMin,
                 double tMax) {
  for (int axis = 0; axis < 3; ++axis) {
    double near = (b.low[axis] - origin[axis]) * inverse[axis];
    double far = (b.high[axis] - origin[axis]) * inverse[axis];
    if (near > far) std::swap(near, far);
    tMin = near > tMin ? near : tMin;  // NaN never narrows the range
    tMax = far < tMax ? far : tMax;
  }
  return tMin <= tMax;
}

int binOf(double coordinate, double low, double extent) {
  const double slice = kBins * ((coordinate - low) / extent);
  if (!(slice >= 0)) return 0;
  if (slice >= kBins - 1) return kBins - 1;
  return static_cast<int>(slice);
}

}  // namespace

MeshBvh::MeshBvh(const TriangleMesh& mesh, const TriangleMesh::Part& part) : mesh_(mesh) {
  const std::uint32_t count = part.indexCount / 3;
  firstTriangle_ = part.firstIndex / 3;
  std::vector<std::uint32_t> order(count);
  std::vector<Bounds> boxes(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t triangle = part.firstIndex / 3 + i;
    order[i] = triangle;
    for (int k = 0; k < 3; ++k) boxes[i].add(cornerOf(mesh, mesh.indices[3 * triangle + k]));
  }
  if (count == 0) return;
  // order holds mesh triangle numbers; boxes are found by their place in the part.
  nodes_.reserve(2 * std::size_t{count} / kLeafSize + 1);
  build(order, boxes, 0, static_cast<int>(count), 0);
  bounds_ = nodes_[0].bounds;
  triangles_.reserve(count);
  for (const std::uint32_t triangle : order) {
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

int MeshBvh::build(std::vector<std::uint32_t>& order, const std::vector<Bounds>& boxes,
                   int begin, int end, int depth) {
  const auto box = [&](std::uint32_t triangle) -> const Bounds& {
    return boxes[triangle - firstTriangle_];
  };
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  Bounds bounds, centreBounds;
  for (int i = begin; i < end; ++i) {
    bounds.add(box(order[i]));
    centreBounds.add(box(order[i]).centre());
  }
  nodes_[index].bounds = bounds;
  const int count = end - begin;
  const auto makeLeaf = [&] {
    nodes_[index].first = begin;
    nodes_[index].count = count;
    return index;
  };
  if (count <= 1 || depth >= kMaxDepth - 1) return makeLeaf();

  double bestCost = INFINITY;
  int bestAxis = -1, bestBin = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double low = centreBounds.low[axis], extent = centreBounds.high[axis] - low;
    if (!(extent > 0)) continue;
    Bounds binBounds[kBins];
    int binCounts[kBins] = {};
    for (int i = begin; i < end; ++i) {
      const int bin = binOf(box(order[i]).centre()[axis], low, extent);
      ++binCounts[bin];
      binBounds[bin].add(box(order[i]));
    }
    double rightArea[kBins];
    int rightCount[kBins];
    Bounds accumulated;
    int accumulatedCount = 0;
    for (int bin = kBins - 1; bin > 0; --bin) {
      accumulated.add(binBounds[bin]);
      accumulatedCount += binCounts[bin];
      rightArea[bin] = accumulated.surfaceArea();
      rightCount[bin] = accumulatedCount;
    }
    accumulated = Bounds();
    accumulatedCount = 0;
    for (int bin = 0; bin < kBins - 1; ++bin) {
      accumulated.add(binBounds[bin]);
      accumulatedCount += binCounts[bin];
      if (accumulatedCount == 0 || rightCount[bin + 1] == 0) continue;
      const double cost =
          accumulated.surfaceArea() * accumulatedCount + rightArea[bin + 1] * rightCount[bin + 1];
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestBin = bin;
      }
    }
  }
  if (bestAxis < 0) return makeLeaf();  // every centre in one point
  const double area = bounds.surfaceArea();
  const double splitCost = kTraversalCost + kIntersectionCost * bestCost / area;
  if (count <= kLeafSize && splitCost >= kIntersectionCost * count) return makeLeaf();

  const double low = centreBounds.low[bestAxis];
  const double extent = centreBounds.high[bestAxis] - low;
  std::uint32_t* middle =
      std::partition(order.data() + begin, order.data() + end, [&](std::uint32_t triangle) {
        return binOf(box(triangle).centre()[bestAxis], low, extent) <= bestBin;
      });
  const int split = static_cast<int>(middle - order.data());
  build(order, boxes, begin, split, depth + 1);
  const int second = build(order, boxes, split, end, depth + 1);
  nodes_[index].first = second;
  nodes_[index].count = 0;
  nodes_[index].axis = bestAxis;
  return index;
}

bool MeshBvh::closestHit(const Vec3& origin, const Vec3& direction, double tMin, double tMax,
                         ShapeHit* hit) const {
  if (nodes_.empty()) return false;
  const Vec3 inverse(1 / direction.x, 1 / direction.y, 1 / direction.z);
  const bool negative[3] = {direction.x < 0, direction.y < 0, direction.z < 0};
  int stack[kMaxDepth];
  int top = 0;
  int node = 0;
  bool found = false;
  while (true) {
    const Node& n = nodes_[node];
    if (rayMeetsBox(n.bounds, origin, inverse, tMin, tMax)) {
      if (n.count > 0) {
        for (int i = n.first; i < n.first + n.count; ++i) {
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
            tMax = t;
            hit->t = t;
            hit->part = static_cast<int>(tri.index);
            found = true;
          }
        }
      } else {
        // The nearer child first, the other later.
        int first = node + 1, second = n.first;
        if (negative[n.axis]) std::swap(first, second);
        if (top < kMaxDepth) stack[top++] = second;
        node = first;
        continue;
      }
    }
    if (top == 0) break;
    node = stack[--top];
  }
  return found;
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
