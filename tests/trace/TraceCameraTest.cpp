#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "trace/TraceCamera.h"

namespace {

double angleBetween(const Vec3& a, const Vec3& b) {
  return std::acos(std::clamp(dot(normalized(a), normalized(b)), -1.0, 1.0)) * 180 / M_PI;
}

// Distance from point p to the line of the ray.
double distanceToRay(const Ray& ray, const Vec3& p) {
  const Vec3 d = normalized(ray.direction);
  const Vec3 v = p - ray.origin;
  return length(v - d * dot(v, d));
}

TEST(TraceCamera, CentreRayPassesThroughLookAtAndEdgesSpanTheVerticalFieldOfView) {
  const struct {
    const char* name;
    SceneCamera camera;
    int width, height;
  } cases[] = {
      {"modeler's default view", {{0.000002, 3.973387, 19.601332}, {0, 0, 0}, 1, 30}, 340, 296},
      {"turned and panned", {{-12.5, 7.25, -3}, {1, -0.5, 2}, 1, 30}, 1280, 1024},
      {"odd sizes, tall picture", {{3, 1, 4}, {-1, 0.5, 0}, 1, 30}, 101, 333},
      {"wide field of view", {{0, 0, 10}, {0, 0, 0}, 1, 90}, 64, 48},
      {"looking straight down", {{0, 10, 0}, {0, 0, 0}, 1, 30}, 50, 50},
  };
  for (const auto& c : cases) {
    const TraceCamera camera(c.camera, c.width, c.height);
    const Vec3 eye(c.camera.position[0], c.camera.position[1], c.camera.position[2]);
    const Vec3 lookAt(c.camera.lookAt[0], c.camera.lookAt[1], c.camera.lookAt[2]);

    const Ray centre = camera.rayThrough(c.width / 2.0, c.height / 2.0);
    EXPECT_NEAR(distanceToRay(centre, lookAt), 0, 1e-12) << c.name;
    EXPECT_GT(dot(centre.direction, lookAt - eye), 0) << c.name;
    EXPECT_EQ(centre.origin.x, eye.x) << c.name;

    // The top and bottom edges lie half the field of view above and below the centre,
    // whatever the picture's shape; the side edges follow from the picture's shape.
    const Vec3 top = camera.rayThrough(c.width / 2.0, c.height).direction;
    const Vec3 bottom = camera.rayThrough(c.width / 2.0, 0).direction;
    const Vec3 right = camera.rayThrough(c.width, c.height / 2.0).direction;
    EXPECT_NEAR(angleBetween(top, centre.direction), c.camera.fieldOfView / 2, 1e-9) << c.name;
    EXPECT_NEAR(angleBetween(bottom, centre.direction), c.camera.fieldOfView / 2, 1e-9) << c.name;
    const double halfWidth =
        std::atan(std::tan(c.camera.fieldOfView * M_PI / 360) * c.width / c.height) * 180 / M_PI;
    EXPECT_NEAR(angleBetween(right, centre.direction), halfWidth, 1e-9) << c.name;
  }
}

// +Y is up and +X of the default view is to the right, as the modeler shows it.
TEST(TraceCamera, UpIsPlusYAndRightFollows) {
  const TraceCamera camera({{0, 0, 10}, {0, 0, 0}, 1, 30}, 200, 100);
  const Vec3 centre = camera.rayThrough(100, 50).direction;
  EXPECT_GT(camera.rayThrough(100, 100).direction.y, centre.y);
  EXPECT_GT(camera.rayThrough(200, 50).direction.x, centre.x);
}

}  // namespace
