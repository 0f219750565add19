/*
 * Checks the meshes built for spheres, cylinder sides and disks, first as strips and then as
 * separate triangles. gluStrips turns a surface, its sizes and a slice count into fans and quad
 * strips, and fillTriangles cuts those into a flat list with three vertices per triangle. The
 * tests follow that path: strip counts and kinds, positions and normals, rejected sizes, then the
 * order of the triangles and the removal of collapsed ones.
 */
#include "core/SurfaceMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

using SurfaceMesh::Surface;
using SurfaceMesh::Strip;
using SurfaceMesh::StripKind;
using SurfaceMesh::Vertex;

constexpr double kTolerance = 1e-5;  // float rounding of sizes near 1

double length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Compares without tolerance and looks at positions alone, so two vertices at a pole count as the
// same even if their normals or other data differ.
bool samePosition(const Vertex& a, const Vertex& b) {
  return a.position[0] == b.position[0] && a.position[1] == b.position[1] &&
         a.position[2] == b.position[2];
}

struct ShapeCase {
  Surface surface;
  int slices;
  std::size_t fans;        // leading triangle fans
  std::size_t quadStrips;  // then quad strips, two vertices per slice and one more pair
};

// A quad strip of 8 slices needs 2 * (8 + 1) = 18 vertices, the extra pair closing the ring. A fan
// of 8 slices needs 8 + 2 = 10: the centre and 9 rim points. The disks have their fan first, and
// fan plus strips add up to the slice count.
TEST(SurfaceMesh, StripsFollowGluLayoutForEachSurface) {
  const ShapeCase cases[] = {
      {Surface::Sphere, 8, 0, 8},      {Surface::Sphere, 20, 0, 20},
      {Surface::CylinderSide, 12, 0, 12}, {Surface::DiskInside, 8, 1, 7},
      {Surface::DiskOutside, 32, 1, 31},
  };
  for (const ShapeCase& c : cases) {
    // Packs both parameters into one number; the last three digits are the slice count, which
    // stays below 1000 in these cases.
    SCOPED_TRACE(static_cast<int>(c.surface) * 1000 + c.slices);
    const std::vector<Strip> strips = SurfaceMesh::gluStrips(c.surface, 0.5, 0.25, 2, c.slices);
    // Has to stop the test on a mismatch, since the loop below uses c.fans to decide which kind
    // each index should have.
    ASSERT_EQ(strips.size(), c.fans + c.quadStrips);
    for (std::size_t k = 0; k < strips.size(); ++k) {
      if (k < c.fans) {
        EXPECT_EQ(strips[k].kind, StripKind::TriangleFan);
        EXPECT_EQ(strips[k].vertices.size(), static_cast<std::size_t>(c.slices + 2));
      } else {
        EXPECT_EQ(strips[k].kind, StripKind::QuadStrip);
        EXPECT_EQ(strips[k].vertices.size(), static_cast<std::size_t>(2 * (c.slices + 1)));
      }
    }
  }
}

TEST(SurfaceMesh, VerticesLieOnTheSurfaceWithUnitNormals) {
  const double radius = 0.75;
  for (const Strip& strip : SurfaceMesh::gluStrips(Surface::Sphere, radius, 0, 0, 12)) {
    for (const Vertex& v : strip.vertices) {
      EXPECT_NEAR(length(v.position), radius, kTolerance);
      EXPECT_NEAR(length(v.normal), 1.0, kTolerance);
      for (int axis = 0; axis < 3; ++axis) {  // outward: along the position
        // On a sphere the outward unit normal is the position divided by the radius. A normal
        // pointing inward would pass the length check above but fail here.
        EXPECT_NEAR(v.normal[axis] * radius, v.position[axis], kTolerance);
      }
    }
  }
  // A cone from radius 1 at z = 0 to 0.5 at z = 2.
  for (const Strip& strip : SurfaceMesh::gluStrips(Surface::CylinderSide, 1, 0.5, 2, 10)) {
    for (const Vertex& v : strip.vertices) {
      const double r = std::hypot(v.position[0], v.position[1]);
      // The radius shrinks by 0.5 over a height of 2, which is 0.25 per unit of z: at z = 1 it is
      // 0.75.
      EXPECT_NEAR(r, 1 - 0.25 * v.position[2], kTolerance);
      EXPECT_NEAR(length(v.normal), 1.0, kTolerance);
    }
  }
  for (Surface disk : {Surface::DiskInside, Surface::DiskOutside}) {
    // The two disks are told apart by the side they face: the outside one has its normals along
    // +z, the inside one along -z.
    const float nz = disk == Surface::DiskOutside ? 1.0f : -1.0f;
    for (const Strip& strip : SurfaceMesh::gluStrips(disk, 2, 0, 0, 6)) {
      for (const Vertex& v : strip.vertices) {
        EXPECT_EQ(v.position[2], 0.0f);
        EXPECT_LE(std::hypot(v.position[0], v.position[1]), 2 + kTolerance);
        EXPECT_EQ(v.normal[2], nz);
      }
    }
  }
}

// Covers a single slice, a cylinder with all sizes zero, a cylinder with one negative radius and
// otherwise usable sizes, and a disk of radius zero. Callers get an empty list and no exception.
TEST(SurfaceMesh, InvalidSizesGiveNoStrips) {
  EXPECT_TRUE(SurfaceMesh::gluStrips(Surface::Sphere, 1, 0, 0, 1).empty());
  EXPECT_TRUE(SurfaceMesh::gluStrips(Surface::CylinderSide, 0, 0, 0, 8).empty());
  EXPECT_TRUE(SurfaceMesh::gluStrips(Surface::CylinderSide, -1, 1, 1, 8).empty());
  EXPECT_TRUE(SurfaceMesh::gluStrips(Surface::DiskOutside, 0, 0, 0, 8).empty());
}

// Triangle k of quad (v0 v1 v2 v3) of a quad strip: (v0 v1 v3) then (v2 v0 v3), the last
// vertex provoking both; a fan gives (centre, previous, next).
TEST(SurfaceMesh, FillTrianglesCutQuadsAndFansInRasteriserOrder) {
  // Builds a corner in the plane z = 0, so x and y are enough to recognise it in the result.
  auto v = [](float x, float y) { return Vertex{{0, 0, 1}, {x, y}, {x, y, 0}}; };
  const std::vector<Strip> strips = {
      {StripKind::QuadStrip, {v(0, 0), v(0, 1), v(1, 0), v(1, 1), v(2, 0), v(2, 1)}},
      {StripKind::TriangleFan, {v(5, 5), v(6, 5), v(6, 6), v(5, 6)}},
  };
  // Six strip vertices make two quads and so four triangles; four fan vertices make two more. That
  // is 6 * 3 = 18 entries, listed in strip order. The second quad reuses the last pair of the
  // first, (1, 0) and (1, 1).
  const float expected[][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 1},
                               {1, 0}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {2, 1},
                               {5, 5}, {6, 5}, {6, 6}, {5, 5}, {6, 6}, {5, 6}};
  const std::vector<Vertex> triangles = SurfaceMesh::fillTriangles(strips);
  ASSERT_EQ(triangles.size(), std::size(expected));
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    EXPECT_EQ(triangles[i].position[0], expected[i][0]) << "vertex " << i;
    EXPECT_EQ(triangles[i].position[1], expected[i][1]) << "vertex " << i;
  }
}

TEST(SurfaceMesh, FillTrianglesLeaveOutThoseWithTwoEqualCorners) {
  // Ten strips of ten quads would give 2 * 10 * 10 = 200 triangles. Ten collapse at each pole,
  // which leaves 180.
  const int n = 10;
  const std::vector<Strip> strips = SurfaceMesh::gluStrips(Surface::Sphere, 1, 0, 0, n);
  const std::vector<Vertex> triangles = SurfaceMesh::fillTriangles(strips);
  // Guards the loop below, which reads three vertices at a time.
  ASSERT_EQ(triangles.size() % 3, 0u);
  // Each pole's strip has one triangle per slice that collapses to the pole.
  EXPECT_EQ(triangles.size() / 3, static_cast<std::size_t>(2 * n * n - 2 * n));
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    EXPECT_FALSE(samePosition(triangles[i], triangles[i + 1]) ||
                 samePosition(triangles[i + 1], triangles[i + 2]) ||
                 samePosition(triangles[i], triangles[i + 2]))
        << "triangle " << i / 3;
  }
}

}  // namespace
