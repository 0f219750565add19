/*
 * Checks the ray tests for a sphere, a box and a cone against tables of rays whose hits can be
 * worked out by hand. Each row goes through check(), which compares hit or miss, then t and the
 * part that was hit, and finally passes that part and the hit point to the shape's normal
 * function. A row's t counts multiples of its direction vector, so it is a distance only for
 * directions of length 1.
 */
#include "trace/UnitShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kSlop = 1e-12;  // the tests' rays land on exactly representable points

struct Case {
  const char* name;
  Vec3 origin, direction;
  double tMin, tMax;
  bool hits;
  double t;
  int part;
  Vec3 normal;  // expected unit outward normal, when hits
};

// Checks one case against a shape test and its normal.
template <typename Hit, typename Normal>
void check(const Case& c, Hit hit, Normal normal) {
  ShapeHit found;
  const bool hits = hit(c.origin, c.direction, c.tMin, c.tMax, &found);
  // A fatal failure here leaves check() only, so the caller's loop still tries the remaining rows.
  ASSERT_EQ(hits, c.hits) << c.name;
  if (!hits) return;
  EXPECT_NEAR(found.t, c.t, kSlop) << c.name;
  EXPECT_EQ(found.part, c.part) << c.name;
  // The normal is scaled to length 1 first, so the shape's function may return it at another
  // length.
  const Vec3 n = normalized(normal(c.origin + c.direction * found.t, found.part));
  EXPECT_NEAR(n.x, c.normal.x, 1e-9) << c.name;
  EXPECT_NEAR(n.y, c.normal.y, 1e-9) << c.name;
  EXPECT_NEAR(n.z, c.normal.z, 1e-9) << c.name;
}

TEST(UnitShapes, Sphere) {
  // The ray from z = -5 along +z meets the sphere at t = 4 and t = 6. With tMin 4.5 the answer is
  // 6, where the normal still points outward; with tMax 3.9 there is no hit.
  const Case cases[] = {
      {"through the centre", {0, 0, -5}, {0, 0, 1}, 0, INFINITY, true, 4, 0, {0, 0, -1}},
      {"a direction of length 2 halves t", {0, 0, -5}, {0, 0, 2}, 0, INFINITY, true, 2, 0,
       {0, 0, -1}},
      {"from inside, the far side", {0, 0, 0}, {1, 0, 0}, 0, INFINITY, true, 1, 0, {1, 0, 0}},
      {"past the near side by tMin", {0, 0, -5}, {0, 0, 1}, 4.5, INFINITY, true, 6, 0, {0, 0, 1}},
      {"grazing the top", {-5, 1, 0}, {1, 0, 0}, 0, INFINITY, true, 5, 0, {0, 1, 0}},
      {"just above the top", {-5, 1.000001, 0}, {1, 0, 0}, 0, INFINITY, false, 0, 0, {}},
      {"pointing away", {0, 0, 5}, {0, 0, 1}, 0, INFINITY, false, 0, 0, {}},
      {"stopped short by tMax", {0, 0, -5}, {0, 0, 1}, 0, 3.9, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    check(c, hitUnitSphere, [](const Vec3& p, int) { return unitSphereNormal(p); });
  }
}

TEST(UnitShapes, BoxOfEdgeOneAboutTheOrigin) {
  // The box spans -0.5 to 0.5 on each axis. Through a corner, x and y are both entered at t = 1
  // and the tie goes to the x face, part 0. Passing a corner, x is inside for t from 0.5 to 1.5
  // but y only from 1.6, so the ray misses.
  const Case cases[] = {
      {"the -z face", {0, 0, -5}, {0, 0, 1}, 0, INFINITY, true, 4.5, 4, {0, 0, -1}},
      {"the +y face from above", {0.2, 3, -0.1}, {0, -1, 0}, 0, INFINITY, true, 2.5, 3, {0, 1, 0}},
      {"the -x face", {-5, 0.1, 0.2}, {1, 0, 0}, 0, INFINITY, true, 4.5, 0, {-1, 0, 0}},
      {"from inside, the +x face", {0, 0, 0}, {2, 0, 0}, 0, INFINITY, true, 0.25, 1, {1, 0, 0}},
      {"slanted onto the +z face", {0.25, 0, 2}, {0, 0.1, -1}, 0, INFINITY, true, 1.5, 5,
       {0, 0, 1}},
      {"grazing an edge", {-5, 0.5, 0.5}, {1, 0, 0}, 0, INFINITY, true, 4.5, 0, {-1, 0, 0}},
      {"along a face's plane", {-5, 0.5, 0}, {1, 0, 0}, 0, INFINITY, true, 4.5, 0, {-1, 0, 0}},
      {"just off a face's plane", {-5, 0.5000001, 0}, {1, 0, 0}, 0, INFINITY, false, 0, 0, {}},
      {"passing a corner", {-1, 2.1, 0}, {1, -1, 0}, 0, INFINITY, false, 0, 0, {}},
      {"through a corner", {-1.5, 1.5, 0}, {1, -1, 0}, 0, INFINITY, true, 1, 0, {-1, 0, 0}},
      {"stopped short by tMax", {0, 0, -5}, {0, 0, 1}, 0, 4.4, false, 0, 0, {}},
  };
  for (const Case& c : cases) check(c, hitUnitBox, [](const Vec3&, int part) {
      return unitBoxNormal(part);
    });
}

TEST(UnitShapes, ConeWithCapsWhereARadiusIsNotZero) {
  struct ConeCase {
    double height, bottom, top;
    Case c;
  };
  // The radius shrinks by 0.25 per unit of height, so the outward normal is along (1, 0.25) before
  // scaling. At x = 0.7 the side is met where 1 - 0.25 z = 0.7, so z = 1.2 and, coming from z = 5,
  // t = 3.8.
  const double side = 1 / std::sqrt(1 + 0.25 * 0.25);  // slant of radius 1 to 0.5 over 2
  const ConeCase cases[] = {
      {2, 1, 0.5,
       {"side of a truncated cone", {-5, 0, 1}, {1, 0, 0}, 0, INFINITY, true, 4.25, 0,
        {-side, 0, 0.25 * side}}},
      {2, 1, 0.5,
       {"bottom cap", {0.2, 0, -5}, {0, 0, 1}, 0, INFINITY, true, 5, 1, {0, 0, -1}}},
      {2, 1, 0.5, {"top cap", {0.2, 0, 5}, {0, 0, -1}, 0, INFINITY, true, 3, 2, {0, 0, 1}}},
      {2, 1, 0.5,
       {"outside the top cap, onto the side", {0.7, 0, 5}, {0, 0, -1}, 0, INFINITY, true, 3.8, 0,
        {side, 0, 0.25 * side}}},
      {2, 1, 0.5,
       {"from inside, out through the top", {0, 0, 1}, {0, 0, 1}, 0, INFINITY, true, 1, 2,
        {0, 0, 1}}},
      {2, 1, 0.5, {"below the cone", {5, 0, -1}, {-1, 0, 0}, 0, INFINITY, false, 0, 0, {}}},
      {2, 1, 0.5, {"above the cone", {5, 0, 2.5}, {-1, 0, 0}, 0, INFINITY, false, 0, 0, {}}},
      {2, 1, 1,
       {"grazing a cylinder's side", {1, -5, 1}, {0, 1, 0}, 0, INFINITY, true, 5, 0, {1, 0, 0}}},
      {2, 1, 1,
       {"onto a cap's rim", {1, 0, -5}, {0, 0, 1}, 0, INFINITY, true, 5, 1, {0, 0, -1}}},
      {2, 1, 1,
       {"just outside a cap's rim", {1.000001, 0, -5}, {0, 0, 1}, 0, INFINITY, false, 0, 0, {}}},
      {1, 1, 0,
       {"onto the tip of a pointed cone", {0, 0, 5}, {0, 0, -1}, 0, INFINITY, true, 4, 0,
        {0, 0, 1}}},
      // No cap where the radius is 0: the ray goes in through the open pointed end's side.
      {1, 0, 1,
       {"no cap at a pointed bottom", {0.3, 0, -5}, {0, 0, 1}, 0, INFINITY, true, 5.3, 0,
        {std::sqrt(0.5), 0, -std::sqrt(0.5)}}},
  };
  for (const ConeCase& k : cases) {
    // The lambdas carry the row's dimensions, so that the cone functions can be called with the
    // same arguments as those of the sphere and box.
    check(
        k.c,
        [&](const Vec3& o, const Vec3& d, double tMin, double tMax, ShapeHit* hit) {
          return hitCone(o, d, k.height, k.bottom, k.top, tMin, tMax, hit);
        },
        [&](const Vec3& p, int part) { return coneNormal(p, part, k.height, k.bottom, k.top); });
  }
}

}  // namespace
