#include "trace/MeshBvh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A soup of small triangles in two parts, corners on a grid of eighths so that the edges
// the hierarchy keeps in float are exact; every tenth the same triangle at the origin
// (centres that coincide, crossings at the same t), a few collapsed into a point.
TriangleMesh triangleSoup(std::mt19937& random, int triangles) {
  std::uniform_int_distribution<int> grid(-32, 32), step(-4, 4);
  TriangleMesh mesh;
  for (int i = 0; i < triangles; ++i) {
    const float x = grid(random) / 8.0f, y = grid(random) / 8.0f, z = grid(random) / 8.0f;
    for (int corner = 0; corner < 3; ++corner) {
      const bool collapsed = i % 97 == 0;  // all three corners in one point
      const bool stacked = i % 10 == 1;
      const float spread = collapsed ? 0 : 1 / 8.0f;
      const float atOrigin[3][3] = {{0, 0, 0}, {0.125f, 0, 0}, {0, 0.125f, 0}};
      mesh.positions.push_back(stacked ? atOrigin[corner][0] : x + spread * step(random));
      mesh.positions.push_back(stacked ? atOrigin[corner][1] : y + spread * step(random));
      mesh.positions.push_back(stacked ? atOrigin[corner][2] : z + spread * step(random));
      mesh.normals.insert(mesh.normals.end(), {0, 0, 1});
      mesh.indices.push_back(static_cast<std::uint32_t>(mesh.indices.size()));
    }
  }
  const std::uint32_t half = 3 * static_cast<std::uint32_t>(triangles / 2);
  mesh.parts.push_back({0, half, std::nullopt, "", nullptr});
  mesh.parts.push_back({half, 3 * static_cast<std::uint32_t>(triangles) - half, std::nullopt, "", nullptr});
  return mesh;
}

// Every triangle of the part tested in turn: Moller-Trumbore, both faces, as the hierarchy
// tests each of its leaves' triangles.
bool testEveryTriangle(const TriangleMesh& mesh, const TriangleMesh::Part& part, const Vec3& o,
                       const Vec3& d, double tMin, double tMax, ShapeHit* hit) {
  bool found = false;
  for (std::uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3) {
    const auto corner = [&](int k) {
      const float* p = &mesh.positions[3 * std::size_t{mesh.indices[i + k]}];
      return Vec3(p[0], p[1], p[2]);
    };
    const Vec3 a = corner(0), e1 = corner(1) - a, e2 = corner(2) - a;
    const Vec3 p = cross(d, e2);
    const double det = dot(e1, p);
    if (det == 0 || !std::isfinite(det)) continue;
    const double inverseDet = 1 / det;
    const Vec3 s = o - a;
    const double u = dot(s, p) * inverseDet;
    if (u < 0 || u > 1) continue;
    const Vec3 q = cross(s, e1);
    const double v = dot(d, q) * inverseDet;
    if (v < 0 || u + v > 1) continue;
    const double t = dot(e2, q) * inverseDet;
    if (t > tMin && t < tMax) {
      tMax = t;
      hit->t = t;
      hit->part = static_cast<int>(i / 3);
      found = true;
    }
  }
  return found;
}

// The hierarchy of each part finds what testing each of the part's triangles finds: the
// same nearest crossing, the triangle's number in the whole mesh, and for shadows whether
// there is any; rays along the axes and segments that end short included.
TEST(MeshBvh, FindsWhatTestingEveryTriangleFinds) {
  std::mt19937 random(5);
  const TriangleMesh mesh = triangleSoup(random, 3000);
  std::uniform_real_distribution<double> coordinate(-5, 5), reach(0.5, 10);
  for (const TriangleMesh::Part& part : mesh.parts) {
    const MeshBvh tree(mesh, part);
    int hits = 0;
    for (int i = 0; i < 5000; ++i) {
      Vec3 direction(coordinate(random), coordinate(random), coordinate(random));
      if (i % 10 == 0) direction = Vec3(0, 0, 1);
      if (i % 10 == 1) direction = Vec3(-1, 0, 0);
      const Vec3 origin(coordinate(random), coordinate(random), coordinate(random));
      const double tMax = i % 2 ? INFINITY : reach(random);
      ShapeHit treeHit, allHit;
      const bool treeFound = tree.closestHit(origin, direction, 0, tMax, &treeHit);
      const bool allFound = testEveryTriangle(mesh, part, origin, direction, 0, tMax, &allHit);
      ASSERT_EQ(treeFound, allFound) << "ray " << i;
      EXPECT_EQ(tree.anyHit(origin, direction, 0, tMax), allFound) << "ray " << i;
      if (!treeFound) continue;
      ++hits;
      // The same arithmetic on the same numbers: the same t. Where several triangles lie
      // at that t either may be named; the one named must lie there, in this part.
      EXPECT_EQ(treeHit.t, allHit.t) << "ray " << i;
      ASSERT_GE(treeHit.part * 3u, part.firstIndex) << "ray " << i;
      ASSERT_LT(treeHit.part * 3u, part.firstIndex + part.indexCount) << "ray " << i;
      const TriangleMesh::Part named{treeHit.part * 3u, 3, std::nullopt, "", nullptr};
      ShapeHit namedHit;
      EXPECT_TRUE(testEveryTriangle(mesh, named, origin, direction, 0, tMax, &namedHit));
      EXPECT_EQ(namedHit.t, treeHit.t) << "ray " << i;
    }
    EXPECT_GT(hits, 1000);  // the comparison has substance
  }
}

TEST(MeshBvh, BoundsHoldEveryCornerOfThePart) {
  std::mt19937 random(9);
  const TriangleMesh mesh = triangleSoup(random, 200);
  const TriangleMesh::Part& part = mesh.parts[1];
  const MeshBvh tree(mesh, part);
  Bounds expected;
  for (std::uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
    const float* p = &mesh.positions[3 * std::size_t{mesh.indices[i]}];
    expected.add(Vec3(p[0], p[1], p[2]));
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(tree.bounds().low[axis], expected.low[axis]);
    EXPECT_EQ(tree.bounds().high[axis], expected.high[axis]);
  }
}

TEST(MeshBvh, EmptyPartHasNothingToHit) {
  TriangleMesh mesh;
  mesh.parts.push_back({});
  const MeshBvh tree(mesh, mesh.parts[0]);
  ShapeHit hit;
  EXPECT_FALSE(tree.closestHit({0, 0, 0}, {0, 0, 1}, 0, INFINITY, &hit));
  EXPECT_FALSE(tree.anyHit({0, 0, 0}, {0, 0, 1}, 0, INFINITY));
}

}  // namespace
