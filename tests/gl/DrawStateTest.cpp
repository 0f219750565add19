/*
 * Checks that the drawing settings reach OpenGL and that the primitives are built to the chosen
 * quality. Shape tests select a mode and quality, record the drawing as polygons through
 * capturePolygons, and count distinct angles, heights and radii or compare positions. Picture
 * tests read the canvas pixels instead and compare counts of lit or differing pixels. The fixture
 * tests share the process-wide DrawState, which is saved and put back around each one, and they
 * rely on the canvas for an OpenGL context.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "DrawStateRestore.h"
#include "GlCanvas.h"
#include "draw/DrawState.h"
#include "draw/Primitives.h"

namespace {

struct Point {
  double x, y, z;
};
using Polygon = std::vector<Point>;

constexpr int kCanvasSize = 200;

// Everything the drawing sends to OpenGL, as polygons in the drawing's own coordinates:
// feedback mode hands back window coordinates, which the orthographic box of the canvas
// maps back exactly. Surfaces are built afresh here: this Mesa (22.3) crashes replaying
// display lists in feedback mode, so the cached path is compared by its pictures instead.
std::vector<Polygon> capturePolygons(GlCanvas& canvas, double extent,
                                     const std::function<void()>& draw) {
  // Stays off after the call; the fixture's DrawStateRestore puts the old value back at the end of
  // the test.
  DrawState::current().reuseGeometry = false;
  canvas.beginScene(extent);
  // About two million floats. A quad takes 14 of them: token, vertex count and four vertices of
  // three values.
  std::vector<GLfloat> buffer(1 << 21);
  // The buffer has to be named before feedback mode is entered, or OpenGL refuses the switch with
  // an error.
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  // Leaving feedback mode returns the number of floats written, or a negative value if they did
  // not fit; the loop below then runs zero times and the result is empty.
  const GLint used = glRenderMode(GL_RENDER);
  EXPECT_GE(used, 0) << "feedback buffer overflow";

  // On a canvas 200 pixels wide with extent 2, window x 150 gives 150 / 200 * 4 - 2 = 1. Depth
  // runs the other way: 0 is the near plane at z = +extent, and 0.25 gives (1 - 0.5) * 2 = 1.
  const auto toModel = [&](const GLfloat* v) {
    return Point{v[0] / canvas.w() * 2 * extent - extent, v[1] / canvas.h() * 2 * extent - extent,
                 (1 - 2.0 * v[2]) * extent};
  };
  std::vector<Polygon> polygons;
  for (GLint i = 0; i < used;) {
    const GLint token = static_cast<GLint>(buffer[i++]);
    if (token == GL_POLYGON_TOKEN) {
      const int count = static_cast<int>(buffer[i++]);
      Polygon polygon;
      for (int k = 0; k < count; ++k, i += 3) polygon.push_back(toModel(&buffer[i]));
      polygons.push_back(polygon);
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      ADD_FAILURE() << "unexpected line in fill mode";
      i += 6;
    } else {
      ADD_FAILURE() << "unexpected feedback token " << token;
      // The length of an unknown record is not known, so the next token cannot be found.
      break;
    }
  }
  return polygons;
}

// Distinct values, equal within a tolerance far below the spacing of any tessellation here.
int distinctCount(std::vector<double> values) {
  // Sorting puts near-equal values side by side, so a value counts only when it lies more than
  // 0.001 above its predecessor: 0, 0.0005 and 1 give 2, and an empty list gives 0.
  std::sort(values.begin(), values.end());
  int count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i == 0 || values[i] - values[i - 1] > 1e-3) ++count;
  }
  return count;
}

// Longitudes around the z axis, in [0, 2 pi), of the points off the axis.
int distinctLongitudes(const std::vector<Polygon>& polygons) {
  std::vector<double> angles;
  for (const Polygon& p : polygons) {
    for (const Point& v : p) {
      // On the axis, as at a sphere's pole or a cone's tip, the angle is only rounding noise and
      // would add false longitudes.
      if (std::hypot(v.x, v.y) < 1e-2) continue;
      double a = std::atan2(v.y, v.x);
      // atan2 gives -pi to pi, so -pi/2 becomes 3 pi/2. Noise such as -0.00005 stays beside 0,
      // where distinctCount merges the two, and the seam counts once.
      if (a < -1e-4) a += 2 * M_PI;
      if (a > 2 * M_PI - 1e-4) a = 0;
      angles.push_back(a);
    }
  }
  return distinctCount(angles);
}

int distinctHeights(const std::vector<Polygon>& polygons) {
  std::vector<double> heights;
  for (const Polygon& p : polygons)
    for (const Point& v : p) heights.push_back(v.z);
  return distinctCount(heights);
}

// Distances are taken from the z axis, so a ring adds one value however many vertices it has, and
// a cap's centre adds 0.
int distinctRadii(const std::vector<Polygon>& polygons) {
  std::vector<double> radii;
  for (const Polygon& p : polygons)
    for (const Point& v : p) radii.push_back(std::hypot(v.x, v.y));
  return distinctCount(radii);
}

bool allAtHeight(const Polygon& p, double z) {
  return std::all_of(p.begin(), p.end(), [z](const Point& v) { return std::fabs(v.z - z) < 1e-3; });
}

// A cylinder's polygons split into its side and its two caps.
struct CylinderParts {
  std::vector<Polygon> side, bottomCap, topCap;
};
// A side polygon has vertices at two heights and so matches neither cap test. The height must be
// clearly above 0, or the top cap would be taken for the bottom one.
CylinderParts splitCylinder(const std::vector<Polygon>& polygons, double height) {
  CylinderParts parts;
  for (const Polygon& p : polygons) {
    if (allAtHeight(p, 0)) {
      parts.bottomCap.push_back(p);
    } else if (allAtHeight(p, height)) {
      parts.topCap.push_back(p);
    } else {
      parts.side.push_back(p);
    }
  }
  return parts;
}

// Members are built in this order and destroyed in reverse, so the settings are saved before the
// canvas exists and put back after it is gone.
class DrawStateTest : public ::testing::Test {
 protected:
  DrawStateRestore restore;
  GlCanvas canvas{kCanvasSize, kCanvasSize};
};

TEST(DrawStateValuesTest, FreshStateHoldsTheInitialSettings) {
  // A local object, so settings left in the shared one do not affect the test.
  const DrawState fresh;
  EXPECT_EQ(fresh.rayFile, nullptr);
  EXPECT_EQ(fresh.mode, Normal);
  EXPECT_EQ(fresh.quality, Medium);
  const float ambient[4] = {0, 0, 0, 1}, diffuse[4] = {0.5f, 0.5f, 0.5f, 1},
              specular[4] = {1, 1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fresh.ambient[i], ambient[i]);
    EXPECT_EQ(fresh.diffuse[i], diffuse[i]);
    EXPECT_EQ(fresh.specular[i], specular[i]);
  }
  EXPECT_EQ(fresh.shininess, 0.5f);
  EXPECT_EQ(&DrawState::current(), &DrawState::current());
  EXPECT_EQ(static_cast<int>(Normal), 1);
  EXPECT_EQ(static_cast<int>(Wireframe), 2);
  EXPECT_EQ(static_cast<int>(FlatShaded), 3);
  EXPECT_EQ(static_cast<int>(High), 0);
  EXPECT_EQ(static_cast<int>(Poor), 3);
}

TEST_F(DrawStateTest, OutsideNormalModeTheSettersStoreColoursButLeaveTheLitMaterial) {
  const float baseDiffuse[4] = {0.1f, 0.2f, 0.3f, 1}, baseAmbient[4] = {0.05f, 0.06f, 0.07f, 1};
  for (DrawMode mode : {Wireframe, FlatShaded}) {
    SCOPED_TRACE(mode);
    // Set afresh for each mode and different from the values passed below, so a setter that
    // touched the material would show.
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, baseDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, baseAmbient);
    selectDrawMode(mode);
    setDiffuseMaterial(0.9f, 0.8f, 0.7f);
    setAmbientMaterial(0.6f, 0.5f, 0.4f);

    const DrawState& state = DrawState::current();
    const float storedDiffuse[4] = {0.9f, 0.8f, 0.7f, 1}, storedAmbient[4] = {0.6f, 0.5f, 0.4f, 1};
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(state.diffuse[i], storedDiffuse[i]);
      EXPECT_EQ(state.ambient[i], storedAmbient[i]);
      EXPECT_NEAR(colour[i], storedDiffuse[i], 1e-6);  // only the current colour follows
    }
    for (GLenum face : {GL_FRONT, GL_BACK}) {
      GLfloat diffuse[4], ambient[4];
      glGetMaterialfv(face, GL_DIFFUSE, diffuse);
      glGetMaterialfv(face, GL_AMBIENT, ambient);
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(diffuse[i], baseDiffuse[i], 1e-6);
        EXPECT_NEAR(ambient[i], baseAmbient[i], 1e-6);
      }
    }
  }
}

TEST_F(DrawStateTest, InNormalModeTheSettersSetTheLitMaterialOfBothFaces) {
  selectDrawMode(Normal);
  // Differs from the colours set below, so a setter that also called glColor would show.
  glColor4f(0.25f, 0.25f, 0.25f, 0.25f);
  setDiffuseMaterial(0.9f, 0.8f, 0.7f);
  setAmbientMaterial(0.6f, 0.5f, 0.4f);
  const float diffuseSet[4] = {0.9f, 0.8f, 0.7f, 1}, ambientSet[4] = {0.6f, 0.5f, 0.4f, 1};
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    GLfloat diffuse[4], ambient[4];
    glGetMaterialfv(face, GL_DIFFUSE, diffuse);
    glGetMaterialfv(face, GL_AMBIENT, ambient);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(diffuse[i], diffuseSet[i], 1e-6);
      EXPECT_NEAR(ambient[i], ambientSet[i], 1e-6);
      EXPECT_EQ(DrawState::current().diffuse[i], diffuseSet[i]);
    }
  }
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_NEAR(colour[0], 0.25f, 1e-6);  // the current colour is left alone
}

TEST_F(DrawStateTest, ApplyDrawModeSetsPolygonModeAndShadeModel) {
  struct Case {
    DrawMode mode;
    GLint polygonMode, shadeModel;
  };
  for (const Case& c : {Case{Normal, GL_FILL, GL_SMOOTH}, Case{Wireframe, GL_LINE, GL_FLAT},
                        Case{FlatShaded, GL_FILL, GL_FLAT}}) {
    SCOPED_TRACE(c.mode);
    // Start from the opposite settings so that each one has to be made.
    glPolygonMode(GL_FRONT_AND_BACK, c.polygonMode == GL_FILL ? GL_POINT : GL_FILL);
    glShadeModel(c.shadeModel == GL_FLAT ? GL_SMOOTH : GL_FLAT);
    selectDrawMode(c.mode);
    applyDrawMode();
    // OpenGL returns two values for the polygon mode, so a single integer would be overrun.
    GLint polygonMode[2], shadeModel;
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    EXPECT_EQ(polygonMode[0], c.polygonMode);  // front
    EXPECT_EQ(polygonMode[1], c.polygonMode);  // back
    EXPECT_EQ(shadeModel, c.shadeModel);
  }
}

TEST_F(DrawStateTest, SphereHasAsManySlicesAndStacksAsTheQualityGives) {
  selectDrawMode(Normal);
  struct Case {
    Quality quality;
    int n;
  };
  for (const Case& c : {Case{Poor, 8}, Case{Low, 12}, Case{Medium, 20}, Case{High, 32}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(slicesFor(c.quality), c.n);
    selectQuality(c.quality);
    // Extent 2 keeps the unit sphere clear of the box's faces; clipping would cut polygons and add
    // vertices of its own.
    const std::vector<Polygon> polygons = capturePolygons(canvas, 2, [] { sphere(1); });
    EXPECT_EQ(distinctLongitudes(polygons), c.n);
    EXPECT_EQ(distinctHeights(polygons), c.n + 1);  // the rings between stacks and the poles
    for (const Polygon& p : polygons)
      for (const Point& v : p) EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1, 1e-3);
  }
}

TEST_F(DrawStateTest, CylinderSideAndCapsHaveAsManySubdivisionsAsTheQualityGives) {
  selectDrawMode(Normal);
  const double height = 2;
  struct Case {
    Quality quality;
    int n;
    double bottom, top;
  };
  // Besides the shape with two caps, each end in turn shrinks to a point, where the cap has to
  // vanish.
  for (const Case& c : {Case{Poor, 8, 1, 0.5}, Case{High, 32, 1, 0.5}, Case{Poor, 8, 1, 0},
                        Case{High, 32, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.n << " slices, radii " << c.bottom << " / " << c.top);
    selectQuality(c.quality);
    const std::vector<Polygon> polygons =
        capturePolygons(canvas, 3, [&] { cylinder(height, c.bottom, c.top); });
    const CylinderParts parts = splitCylinder(polygons, height);
    EXPECT_EQ(distinctLongitudes(parts.side), c.n);
    EXPECT_EQ(distinctHeights(parts.side), c.n + 1);
    for (const Polygon& p : parts.side) {
      for (const Point& v : p) {
        // The radius changes linearly along z: from 1 to 0.5 over height 2, it is 0.75 at z = 1.
        const double radius = c.bottom + (c.top - c.bottom) * v.z / height;
        EXPECT_NEAR(std::hypot(v.x, v.y), radius, 1e-3);
      }
    }
    // A cap has the slices and rings of the quality; a radius of 0 has no cap.
    for (const auto& [cap, radius] : {std::make_pair(&parts.bottomCap, c.bottom),
                                     std::make_pair(&parts.topCap, c.top)}) {
      if (radius > 0) {
        EXPECT_EQ(distinctLongitudes(*cap), c.n);
        EXPECT_EQ(distinctRadii(*cap), c.n + 1);  // the centre and n rings
        for (const Polygon& p : *cap)
          for (const Point& v : p) EXPECT_LE(std::hypot(v.x, v.y), radius + 1e-3);
      } else {
        EXPECT_TRUE(cap->empty());
      }
    }
  }
}

TEST_F(DrawStateTest, BoxSpansFromTheOriginToItsSizes) {
  selectDrawMode(Normal);
  for (Quality quality : {Poor, High}) {  // the box has no tessellation
    selectQuality(quality);
    const std::vector<Polygon> polygons = capturePolygons(canvas, 4, [] { box(2, 1, 3); });
    ASSERT_FALSE(polygons.empty());
    Point low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    int faces[3][2] = {};  // polygons lying in each of the six face planes
    for (const Polygon& p : polygons) {
      for (const Point& v : p) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
      }
      const double size[3] = {2, 1, 3};
      for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
          // Side 0 tests the plane through the origin and side 1 the opposite one; for axis 2
          // these are z = 0 and z = 3.
          const bool inPlane = std::all_of(p.begin(), p.end(), [&](const Point& v) {
            const double c = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
            return std::fabs(c - side * size[axis]) < 1e-3;
          });
          faces[axis][side] += inPlane;
        }
      }
    }
    EXPECT_NEAR(low.x, 0, 1e-3);
    EXPECT_NEAR(low.y, 0, 1e-3);
    EXPECT_NEAR(low.z, 0, 1e-3);
    EXPECT_NEAR(high.x, 2, 1e-3);
    EXPECT_NEAR(high.y, 1, 1e-3);
    EXPECT_NEAR(high.z, 3, 1e-3);
    // Counts planes and not polygons, so it makes no difference whether a face is one quad or
    // several triangles.
    int covered = 0;
    for (auto& axis : faces)
      for (int count : axis) covered += count > 0;
    EXPECT_EQ(covered, 6);
  }
}

TEST_F(DrawStateTest, BoxLeavesTheMatricesAndTheMatrixModeAsTheyWere) {
  canvas.beginScene(4);
  // A matrix other than the identity, so a box that ended with glLoadIdentity would be caught.
  glTranslated(1, 2, 3);
  glRotated(30, 0, 1, 0);
  GLdouble modelviewBefore[16], projectionBefore[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelviewBefore);
  glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);
  GLint depthBefore;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
  // With the projection mode current, a box that switches to the modelview and does not switch
  // back is caught.
  glMatrixMode(GL_PROJECTION);

  box(2, 1, 3);

  GLint mode, depth;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(mode, GL_PROJECTION);
  EXPECT_EQ(depth, depthBefore);
  GLdouble modelview[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  for (int i = 0; i < 16; ++i) {
    // Compared exactly: popping a pushed matrix gives back the same numbers, while undoing by
    // inverse transforms would leave rounding errors.
    EXPECT_EQ(modelview[i], modelviewBefore[i]);
    EXPECT_EQ(projection[i], projectionBefore[i]);
  }
  glMatrixMode(GL_MODELVIEW);
}

// Pixels that differ from the black background.
int litPixels(const std::vector<unsigned char>& pixels) {
  int count = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    // The whole || expression is 0 or 1, so a pixel adds at most one however many channels are
    // bright.
    count += pixels[i] > 8 || pixels[i + 1] > 8 || pixels[i + 2] > 8;
  }
  return count;
}

// Counts a pixel once if any channel differs. Both pictures must have the same size, as b is read
// at a's indices.
int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.size(); i += 3) {
    count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  }
  return count;
}

TEST_F(DrawStateTest, SphereLooksDifferentInEachDrawModeAndWireframeIsMostlyBackground) {
  // The few large facets of Poor make flat shading clearly different from smooth.
  selectQuality(Poor);
  selectDrawMode(Normal);
  // Called while the mode is Normal, as in the other modes the setter leaves the lit material
  // unchanged.
  setDiffuseMaterial(0.8f, 0.3f, 0.2f);
  std::vector<unsigned char> pictures[3];
  const DrawMode modes[3] = {Normal, Wireframe, FlatShaded};
  for (int m = 0; m < 3; ++m) {
    canvas.beginScene(1.5);
    selectDrawMode(modes[m]);
    sphere(1);
    pictures[m] = canvas.readPixels();
  }
  const int all = kCanvasSize * kCanvasSize;
  // Of 40000 pixels the disc should fill about 40000 * pi / 9 = 13960, well over the 10000 asked
  // for.
  const int filled = litPixels(pictures[0]);
  EXPECT_GT(filled, all / 4);  // a disc of radius 1 in a square of side 3 covers about 35 %
  EXPECT_NEAR(litPixels(pictures[2]), filled, all / 100);  // flat shading covers the same disc
  EXPECT_GT(litPixels(pictures[1]), 0);
  EXPECT_LT(litPixels(pictures[1]), filled / 4);  // outlines only
  EXPECT_GT(differingPixels(pictures[0], pictures[1]), all / 10);
  EXPECT_GT(differingPixels(pictures[0], pictures[2]), all / 20);
  EXPECT_GT(differingPixels(pictures[1], pictures[2]), all / 10);
}

TEST_F(DrawStateTest, ReusedSurfacesDrawTheSamePicturesAsSurfacesBuiltAfresh) {
  const std::vector<std::pair<const char*, std::function<void()>>> shapes = {
      {"sphere", [] { sphere(1); }},
      {"cylinder", [] { cylinder(1.5, 1, 0.5); }},
      {"cone to the top", [] { cylinder(1.5, 1, 0); }},
      {"cone from the origin", [] { cylinder(1.5, 0, 1); }}};
  for (const auto& [name, draw] : shapes) {
    for (Quality quality : {Poor, High}) {
      // The outlines show every edge of the tessellation.
      for (DrawMode mode : {Normal, Wireframe}) {
        SCOPED_TRACE(testing::Message() << name << ", quality " << quality << ", mode " << mode);
        selectQuality(quality);
        selectDrawMode(mode);
        // The scene is started anew for each picture, so that the three differ only in where the
        // surface comes from.
        const auto picture = [&](bool reuse) {
          DrawState::current().reuseGeometry = reuse;
          canvas.beginScene(2);
          glRotated(60, 1, 0.3, 0);  // look at side and caps at a slant
          draw();
          return canvas.readPixels();
        };
        const std::vector<unsigned char> fresh = picture(false);
        const std::vector<unsigned char> built = picture(true);    // builds the lists
        const std::vector<unsigned char> replayed = picture(true); // replays them
        // Rules out three blank pictures, which would be equal as well.
        EXPECT_GT(litPixels(fresh), 100);
        EXPECT_EQ(differingPixels(fresh, built), 0);
        EXPECT_EQ(differingPixels(fresh, replayed), 0);
      }
    }
  }
}

}  // namespace
