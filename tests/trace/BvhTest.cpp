#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "trace/Bvh.h"

namespace {

// A random heap of placed spheres, boxes and cones, sheared and mirrored, some nested and
// one huge like the modeler's floor slab.
std::vector<Primitive> randomShapes(std::mt19937& random, int count) {
  std::uniform_real_distribution<double> position(-5, 5), size(0.05, 1.5), skew(-0.5, 0.5);
  std::vector<Primitive> shapes;
  for (int i = 0; i < count; ++i) {
    SceneShape s;
    s.kind = static_cast<SurfaceShape>(i % 3);
    const double sx = size(random) * (i % 7 == 0 ? -1 : 1), sy = size(random), sz = size(random);
    s.placement = {sx,
                   skew(random),
                   0,
                   position(random),
                   0,
                   sy,
                   skew(random),
                   position(random),
                   skew(random),
                   0,
                   sz,
                   position(random)};
    s.height = size(random);
    s.bottomRadius = i % 5 == 0 ? 0 : size(random);
    s.topRadius = size(random);
    shapes.emplace_back(s);
  }
  SceneShape floor;
  floor.kind = SurfaceShape::Box;
  floor.placement = {500, 0, 0, 0, 0, 0.01, 0, -6, 0, 0, 500, 0};
  shapes.emplace_back(floor);
  return shapes;
}

// The hierarchy must find exactly what testing every shape finds, for the nearest crossing
// and for shadows alike.
TEST(Bvh, FindsWhatTestingEveryShapeFinds) {
  std::mt19937 random(7);
  const std::vector<Primitive> shapes = randomShapes(random, 300);
  const Bvh tree(shapes, BvhLayout::SurfaceArea);
  const Bvh all(shapes, BvhLayout::SingleLeaf);
  EXPECT_GT(tree.nodeCount(), 100);
  EXPECT_EQ(all.nodeCount(), 1);

  std::uniform_real_distribution<double> coordinate(-8, 8), reach(0.5, 20);
  int hits = 0;
  for (int i = 0; i < 20000; ++i) {
    // Some rays parallel to an axis, whose inverse direction has infinities.
    Vec3 direction(coordinate(random), coordinate(random), coordinate(random));
    if (i % 10 == 0) direction = Vec3(0, 0, 1);
    if (i % 10 == 1) direction = Vec3(0, -1, 0);
    const Ray ray{{coordinate(random), coordinate(random), coordinate(random)}, direction};
    const double tMax = i % 2 ? INFINITY : reach(random);

    ShapeHit treeHit, allHit;
    int treeShape = -1, allShape = -1;
    const bool treeFound = tree.closestHit(ray, 0, tMax, &treeHit, &treeShape);
    const bool allFound = all.closestHit(ray, 0, tMax, &allHit, &allShape);
    ASSERT_EQ(treeFound, allFound) << "ray " << i;
    EXPECT_EQ(tree.anyHit(ray, 0, tMax), allFound) << "ray " << i;
    if (!treeFound) continue;
    ++hits;
    EXPECT_EQ(treeHit.t, allHit.t) << "ray " << i;
    EXPECT_EQ(treeShape, allShape) << "ray " << i;
  }
  EXPECT_GT(hits, 5000);  // the comparison has substance
}

// Placements near the limits of double are finite in the file but give shapes whose bounds
// and centres are infinite or NaN. The hierarchy must still build (no undefined conversion
// of such a centre to a bin) and find the ordinary shapes among them.
TEST(Bvh, ShapesAtTheLimitsOfDoubleLeaveTheOthersFindable) {
  std::mt19937 random(11);
  std::vector<Primitive> shapes = randomShapes(random, 40);
  for (const double offset : {1.7e308, -1.7e308, 0.0}) {
    SceneShape huge;
    huge.kind = SurfaceShape::Box;
    huge.placement = {1.5e308, 0, 0, offset, 0, 1e-3, 0, 20, 0, 0, 1e-3, offset};
    shapes.emplace_back(huge);
  }
  const Bvh tree(shapes, BvhLayout::SurfaceArea);
  const Bvh all(shapes, BvhLayout::SingleLeaf);
  for (int i = 0; i < 2000; ++i) {
    std::uniform_real_distribution<double> coordinate(-8, 8);
    const Ray ray{{coordinate(random), coordinate(random), coordinate(random)},
                  {coordinate(random), coordinate(random), coordinate(random)}};
    ShapeHit treeHit, allHit;
    int treeShape = -1, allShape = -1;
    ASSERT_EQ(tree.closestHit(ray, 0, INFINITY, &treeHit, &treeShape),
              all.closestHit(ray, 0, INFINITY, &allHit, &allShape))
        << "ray " << i;
    EXPECT_EQ(treeShape, allShape) << "ray " << i;
  }
}

TEST(Bvh, EmptySceneHasNothingToHit) {
  const std::vector<Primitive> none;
  const Bvh tree(none, BvhLayout::SurfaceArea);
  ShapeHit hit;
  int shape;
  EXPECT_FALSE(tree.closestHit({{0, 0, 0}, {0, 0, 1}}, 0, INFINITY, &hit, &shape));
  EXPECT_FALSE(tree.anyHit({{0, 0, 0}, {0, 0, 1}}, 0, INFINITY));
}

}  // namespace
