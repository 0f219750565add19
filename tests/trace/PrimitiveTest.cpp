#include "trace/Primitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "trace/MeshBvh.h"

namespace {

SceneShape shape(SurfaceShape kind, std::array<double, 12> placement) {
  SceneShape s;
  s.kind = kind;
  s.placement = placement;
  s.height = 2;
  s.bottomRadius = 1;
  s.topRadius = 0.5;
  return s;
}

// Shapes placed in the world as the scene file places them; the test ray is in world
// coordinates and so are t, the hit point and the normal.
TEST(Primitive, TransformedShapes) {
  const double c = std::sqrt(0.5);
  const struct {
    const char* name;
    SceneShape shape;
    Ray ray;
    bool hits;
    double t;
    Vec3 normal;
  } cases[] = {
      {"sphere of radius 2 at (1, 2, 3)",
       shape(SurfaceShape::Sphere, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3}),
       {{1, 2, -10}, {0, 0, 1}}, true, 11, {0, 0, -1}},
      {"the same sphere grazed at its top",
       shape(SurfaceShape::Sphere, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3}),
       {{-10, 4, 3}, {1, 0, 0}}, true, 11, {0, 1, 0}},
      {"flattened sphere, radius 0.5 along y",
       shape(SurfaceShape::Sphere, {1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1, 0}),
       {{0, -5, 0}, {0, 1, 0}}, true, 4.5, {0, -1, 0}},
      // The ellipsoid's normal is not its radius: at (c, c/2, 0)... its gradient points along
      // (x, 4 y, 0) = (c, 2 c, 0).
      {"flattened sphere, off its axes",
       shape(SurfaceShape::Sphere, {1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1, 0}),
       {{c, c / 2, 5}, {0, 0, -1}}, true, 5, {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0}},
      // A box of sizes (2, 1, 3) from the origin, as the modeler writes it: the unit cube
      // scaled, then its centre moved to (1, 0.5, 1.5).
      {"box from the origin to (2, 1, 3)",
       shape(SurfaceShape::Box, {2, 0, 0, 1, 0, 1, 0, 0.5, 0, 0, 3, 1.5}),
       {{1.5, 5, 2.5}, {0, -1, 0}}, true, 4, {0, 1, 0}},
      {"the same box's edge, grazed",
       shape(SurfaceShape::Box, {2, 0, 0, 1, 0, 1, 0, 0.5, 0, 0, 3, 1.5}),
       {{-5, 1, 3}, {1, 0, 0}}, true, 5, {-1, 0, 0}},
      // Turned a quarter about y: its +z face now faces +x.
      {"box turned about y",
       shape(SurfaceShape::Box, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}),
       {{5, 0, 0.1}, {-1, 0, 0}}, true, 4.5, {1, 0, 0}},
      {"cone laid along +x",
       shape(SurfaceShape::Cylinder, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}),
       {{-5, 0.2, 0}, {1, 0, 0}}, true, 5, {-1, 0, 0}},
      // Mirrored in x, as the modeler draws the left antenna: normals still point outward.
      {"mirrored cone",
       shape(SurfaceShape::Cylinder, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}),
       {{0, 0, 5}, {0, 0, -1}}, true, 3, {0, 0, 1}},
      {"mirrored cone, its side",
       shape(SurfaceShape::Cylinder, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}),
       {{5, 0, 0.5}, {-1, 0, 0}}, true, 4.125,
       {1 / std::sqrt(1.0625), 0, 0.25 / std::sqrt(1.0625)}},
      {"beside a moved sphere", shape(SurfaceShape::Sphere, {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}),
       {{0, 0, -10}, {0, 0, 1}}, false, 0, {}},
  };
  for (const auto& c : cases) {
    const Primitive primitive(c.shape);
    ShapeHit hit;
    ASSERT_EQ(primitive.intersect(c.ray, 0, INFINITY, &hit), c.hits) << c.name;
    if (!c.hits) continue;
    EXPECT_NEAR(hit.t, c.t, 1e-12) << c.name;
    const Vec3 n = primitive.surfaceAt(c.ray, hit).normal;
    EXPECT_NEAR(n.x, c.normal.x, 1e-9) << c.name;
    EXPECT_NEAR(n.y, c.normal.y, 1e-9) << c.name;
    EXPECT_NEAR(n.z, c.normal.z, 1e-9) << c.name;
    // The world bounds hold the hit point.
    const Vec3 p = c.ray.origin + c.ray.direction * hit.t;
    const Bounds& b = primitive.bounds();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(p[axis], b.low[axis] - 1e-12) << c.name;
      EXPECT_LE(p[axis], b.high[axis] + 1e-12) << c.name;
    }
  }
}

TEST(Primitive, BoundsEncloseThePlacedShape) {
  const struct {
    const char* name;
    SceneShape shape;
    Vec3 low, high;
  } cases[] = {
      {"ellipsoid", shape(SurfaceShape::Sphere, {2, 0, 0, 1, 0, 0.5, 0, 0, 0, 0, 1, -1}),
       {-1, -0.5, -2}, {3, 0.5, 0}},
      {"floor slab", shape(SurfaceShape::Box, {500, 0, 0, 0, 0, 0.01, 0, -0.815, 0, 0, 500, 0}),
       {-250, -0.82, -250}, {250, -0.81, 250}},
      {"cone", shape(SurfaceShape::Cylinder, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), {-1, -1, 0},
       {1, 1, 2}},
  };
  for (const auto& c : cases) {
    const Primitive primitive(c.shape);
    const Bounds& b = primitive.bounds();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.low[axis], c.low[axis], 1e-12) << c.name;
      EXPECT_NEAR(b.high[axis], c.high[axis], 1e-12) << c.name;
    }
  }
}

// A shadow ray is blocked exactly where the ray test finds a crossing before the light,
// for the solids and for a placed mesh, which stops at its first triangle instead.
TEST(Primitive, OccludesWhereTheRayTestFindsACrossing) {
  // A tetrahedron: corners (0,0,0), (1,0,0), (0,2,0), (0,0,3).
  TriangleMesh tetrahedron;
  tetrahedron.positions = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
  tetrahedron.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  tetrahedron.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  tetrahedron.parts.push_back({0, 12, std::nullopt, "", nullptr});
  const MeshBvh triangles(tetrahedron, tetrahedron.parts[0]);
  const std::array<double, 12> turned = {0, -1.5, 0, 0.2, 1.5, 0, 0, -0.1, 0, 0, 0.5, 0.3};
  std::vector<Primitive> shapes = {
      Primitive(shape(SurfaceShape::Sphere, {1, 0.2, 0, 0, 0, 0.7, 0, 0, 0, 0, 1.2, 0})),
      Primitive(shape(SurfaceShape::Box, turned)),
      Primitive(shape(SurfaceShape::Cylinder, {1, 0, 0, 0, 0, 0, -1, 0.5, 0, 1, 0, 0})),
      Primitive(turned, SceneMaterial{}, triangles),
  };
  std::mt19937 random(13);
  // Rays from around the shapes towards points near them; t = 1 at that point, so some
  // segments end short of the shape.
  std::uniform_real_distribution<double> coordinate(-3, 3), near(-1, 1), reach(0.5, 1.5);
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    int crossed = 0;
    for (int i = 0; i < 2000; ++i) {
      const Vec3 origin(coordinate(random), coordinate(random), coordinate(random));
      const Ray ray{origin, Vec3(near(random), near(random), near(random)) - origin};
      const double tMax = reach(random);
      ShapeHit hit;
      const bool found = shapes[k].intersect(ray, 0, tMax, &hit);
      EXPECT_EQ(shapes[k].occludes(ray, 0, tMax), found) << "shape " << k << ", ray " << i;
      crossed += found;
    }
    EXPECT_GT(crossed, 300) << "shape " << k;  // the comparison has substance
  }
}

}  // namespace
