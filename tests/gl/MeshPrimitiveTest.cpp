// The mesh primitive: drawn from its buffers with the current material or the mesh's own
// colours, in every draw mode; handed to a scene sink with its placement; refused by the
// scene file.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../unit/MeshFixtures.h"
#include "GlCanvas.h"
#include "GlTestSupport.h"
#include "draw/DrawState.h"
#include "draw/MeshBuffers.h"
#include "draw/Primitives.h"
#include "draw/RayExport.h"
#include "draw/SceneCollector.h"

namespace {

constexpr int kCanvasSize = 100;

struct Rgb {
  int r, g, b;
};

class MeshPrimitiveTest : public testing::Test {
 protected:
  void TearDown() override {
    selectDrawMode(Normal);
    setDiffuseMaterial(0.5f, 0.5f, 0.5f);
  }

  // The square scaled to span (-0.8, -0.8) to (0.8, 0.8) of the canvas's box of extent 1.
  std::vector<unsigned char> drawSquare(bool meshColours) {
    canvas.beginScene(1);
    glTranslated(-0.8, -0.8, 0);
    glScaled(1.6, 1.6, 1);
    mesh(square, meshColours);
    return canvas.readPixels();
  }
  static Rgb at(const std::vector<unsigned char>& pixels, double x, double y) {
    const int column = static_cast<int>((x + 1) / 2 * kCanvasSize);
    const int row = static_cast<int>((y + 1) / 2 * kCanvasSize);
    const unsigned char* p = &pixels[(row * kCanvasSize + column) * 3];
    return {p[0], p[1], p[2]};
  }
  static int litPixels(const std::vector<unsigned char>& pixels) {
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 3)
      lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 0;
    return lit;
  }

  GlCanvas canvas{kCanvasSize, kCanvasSize};
  std::shared_ptr<const TriangleMesh> square = MeshFixtures::twoPartSquare();
};

TEST_F(MeshPrimitiveTest, DrawsInTheCurrentMaterialOrTheMeshsOwnColours) {
  setDiffuseMaterial(1, 0, 0);
  const std::vector<unsigned char> plain = drawSquare(false);
  const Rgb lowerRight = at(plain, 0.5, -0.5), upperLeft = at(plain, -0.5, 0.5);
  EXPECT_GT(lowerRight.r, 100);
  EXPECT_LT(lowerRight.b, 30);  // the light model's ambient only
  EXPECT_EQ(upperLeft.r, lowerRight.r);  // both parts in the current red
  EXPECT_EQ(at(plain, 0.9, 0.9).r, 0);   // outside the square
  EXPECT_EQ(at(plain, -0.9, -0.9).r, 0);

  const std::vector<unsigned char> own = drawSquare(true);
  EXPECT_EQ(at(own, 0.5, -0.5).r, lowerRight.r);  // the part without a colour stays red
  EXPECT_LT(at(own, -0.5, 0.5).r, 30);            // the blue part
  EXPECT_GT(at(own, -0.5, 0.5).b, 100);
  // The material is as it was after the mesh.
  float diffuse[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  EXPECT_EQ(diffuse[0], 1);
  EXPECT_EQ(diffuse[2], 0);
}

TEST_F(MeshPrimitiveTest, KeepsOneBufferPerMeshAndFollowsTheDrawMode) {
  const std::vector<unsigned char> filled = drawSquare(false);
  const std::vector<unsigned char> again = drawSquare(false);
  EXPECT_EQ(filled, again);
  EXPECT_EQ(MeshBuffers::size(), 1u);
  selectDrawMode(Wireframe);
  const int outline = litPixels(drawSquare(false));
  EXPECT_GT(outline, 0);
  EXPECT_LT(outline, litPixels(filled) / 4);
}

TEST_F(MeshPrimitiveTest, HandsTheSinkAMeshSurfaceWithItsPlacement) {
  SceneCollector collector;
  collector.beginFrame();
  DrawState::current().sceneSink = &collector;
  const std::vector<unsigned char> pixels = drawSquare(true);
  DrawState::current().sceneSink = nullptr;
  EXPECT_EQ(litPixels(pixels), 0);  // drawn nothing
  ASSERT_EQ(collector.scene.frames.at(0).surfaces.size(), 1u);
  const PlacedSurface& surface = collector.scene.frames[0].surfaces[0];
  EXPECT_EQ(surface.shape, SurfaceShape::Mesh);
  EXPECT_EQ(surface.mesh, square);
  EXPECT_TRUE(surface.meshColours);
  const double expected[16] = {1.6, 0, 0, 0, 0, 1.6, 0, 0, 0, 0, 1, 0, -0.8, -0.8, 0, 1};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(surface.matrix[k], expected[k], 1e-6) << k;  // GL keeps floats
}

TEST_F(MeshPrimitiveTest, SceneFileRefusesAPassWithAMesh) {
  const std::string path = gltest::makeTempDir() + "/mesh.ray";
  ASSERT_TRUE(beginRayExport(path.c_str(), false));
  canvas.beginScene(1);
  sphere(0.5);
  PartName part("gripper");
  mesh(square, false);
  EXPECT_FALSE(endRayExport());
  EXPECT_EQ(rayExportRefusal(),
            "the scene file has no triangles: gripper is a mesh; write a .png or .glb, or trace "
            "with --engine trace, instead");
  EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);  // nothing kept

  ASSERT_TRUE(beginRayExport(path.c_str(), false));
  sphere(0.5);
  EXPECT_TRUE(endRayExport());
  EXPECT_EQ(rayExportRefusal(), "");
}

}  // namespace
