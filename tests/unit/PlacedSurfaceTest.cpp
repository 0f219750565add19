#include "core/PlacedSurface.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A column-major matrix: a turn of 90 degrees about z, then a move by (1, 2, 3).
PlacedSurface placed(SurfaceShape shape, double a, double b, double c) {
  PlacedSurface surface{};
  surface.shape = shape;
  surface.sizes[0] = a, surface.sizes[1] = b, surface.sizes[2] = c;
  const double matrix[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  for (int i = 0; i < 16; ++i) surface.matrix[i] = matrix[i];
  return surface;
}

// Where the placement takes a point of the unit shape.
std::array<double, 3> apply(const std::array<double, 12>& m, double x, double y, double z) {
  return {m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
          m[8] * x + m[9] * y + m[10] * z + m[11]};
}

TEST(PlacedSurface, UnitShapesLandWhereTheDrawingPutsThem) {
  constexpr double kSlop = 1e-12;
  const struct {
    const char* name;
    PlacedSurface surface;
    std::array<double, 3> unitPoint, expected;
  } cases[] = {
      // The sphere's +x pole at radius 2, turned onto +y.
      {"sphere", placed(SurfaceShape::Sphere, 2, 0, 0), {1, 0, 0}, {1, 4, 3}},
      // The unit cube's centre is the box's centre, half its sizes from its corner.
      {"box centre", placed(SurfaceShape::Box, 4, 6, 8), {0, 0, 0}, {1 - 3, 2 + 2, 3 + 4}},
      {"box far corner", placed(SurfaceShape::Box, 4, 6, 8), {0.5, 0.5, 0.5}, {1 - 6, 2 + 4, 3 + 8}},
      // A cylinder keeps its own sizes: only the matrix places it.
      {"cylinder", placed(SurfaceShape::Cylinder, 5, 1, 0.5), {1, 0, 5}, {1, 3, 8}},
  };
  for (const auto& c : cases) {
    const std::array<double, 3> got =
        apply(unitShapePlacement(c.surface), c.unitPoint[0], c.unitPoint[1], c.unitPoint[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], kSlop) << c.name << " " << i;
  }
}

}  // namespace
