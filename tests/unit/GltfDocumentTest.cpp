#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GltfTestReader.h"
#include "core/GltfDocument.h"
#include "core/GltfTransform.h"
#include "core/SurfaceMesh.h"

namespace {

using gltftest::Document;
using gltftest::Json;

constexpr double kMatrixTolerance = 1e-6;  // single-precision node values

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

PlacedSurface surface(SurfaceShape shape, double a, double b, double c, int slices,
                      const double matrix[16] = kIdentity, float red = 0.5f,
                      const std::string& texture = "") {
  PlacedSurface s;
  s.shape = shape;
  s.sizes[0] = a, s.sizes[1] = b, s.sizes[2] = c;
  s.slices = slices;
  std::memcpy(s.matrix, matrix, sizeof s.matrix);
  s.diffuse[0] = red, s.diffuse[1] = 0.2f, s.diffuse[2] = 0.2f;
  s.emission[0] = s.emission[1] = s.emission[2] = 0.1f;
  s.specular = 0.8f;
  s.shininess = 25;
  s.texture = texture;
  return s;
}

ExportScene sceneOf(const std::vector<PlacedSurface>& surfaces) {
  ExportScene scene;
  scene.frames.push_back({surfaces, {}});
  TextureImage image{"sample.raw", 4, 4, std::vector<unsigned char>(48, 200)};
  scene.textures.push_back(image);
  return scene;
}

Document written(const ExportScene& scene) {
  GltfFiles files;
  std::string error;
  EXPECT_TRUE(buildGltfFiles(scene, "", files, error)) << error;
  return gltftest::readGlb(glbBytes(files));
}

struct DrawnVertex {
  float position[3], normal[3], texCoord[2];
};

// What the drawing sends for a primitive, triangle by triangle, in its order.
std::vector<DrawnVertex> drawnBy(const PlacedSurface& s) {
  using SurfaceMesh::Surface;
  std::vector<DrawnVertex> out;
  auto add = [&](Surface kind, double a, double b, double c, float zOffset) {
    for (const SurfaceMesh::Vertex& v :
         SurfaceMesh::fillTriangles(SurfaceMesh::gluStrips(kind, a, b, c, s.slices))) {
      DrawnVertex d;
      std::memcpy(d.position, v.position, sizeof d.position);
      d.position[2] += zOffset;
      std::memcpy(d.normal, v.normal, sizeof d.normal);
      std::memcpy(d.texCoord, v.texCoord, sizeof d.texCoord);
      out.push_back(d);
    }
  };
  switch (s.shape) {
    case SurfaceShape::Sphere:
      add(Surface::Sphere, s.sizes[0], 0, 0, 0);
      break;
    case SurfaceShape::Cylinder:
      add(Surface::CylinderSide, s.sizes[1], s.sizes[2], s.sizes[0], 0);
      if (s.sizes[1] > 0) add(Surface::DiskInside, s.sizes[1], 0, 0, 0);
      if (s.sizes[2] > 0)
        add(Surface::DiskOutside, s.sizes[2], 0, 0, static_cast<float>(s.sizes[0]));
      break;
    case SurfaceShape::Box:
      ADD_FAILURE() << "boxes are checked by BoxIsTwelveTrianglesOfTheSixFaces";
      break;
  }
  return out;
}

// The mesh's triangles expanded from its indices.
std::vector<DrawnVertex> meshTriangles(const Document& d, int mesh, bool& hasTexCoords) {
  const Json& primitive = d.json["meshes"][mesh]["primitives"][0];
  const Json& attributes = primitive["attributes"];
  const std::vector<double> positions = d.values(attributes["POSITION"].integer());
  const std::vector<double> normals = d.values(attributes["NORMAL"].integer());
  hasTexCoords = attributes.has("TEXCOORD_0");
  const std::vector<double> texCoords =
      hasTexCoords ? d.values(attributes["TEXCOORD_0"].integer()) : std::vector<double>();
  std::vector<DrawnVertex> out;
  for (const double index : d.values(primitive["indices"].integer())) {
    const std::size_t i = static_cast<std::size_t>(index);
    DrawnVertex v{};
    for (int k = 0; k < 3; ++k) {
      v.position[k] = static_cast<float>(positions.at(i * 3 + k));
      v.normal[k] = static_cast<float>(normals.at(i * 3 + k));
    }
    if (hasTexCoords)
      for (int k = 0; k < 2; ++k) v.texCoord[k] = static_cast<float>(texCoords.at(i * 2 + k));
    out.push_back(v);
  }
  return out;
}

TEST(GltfDocument, EachMeshHoldsExactlyTheTrianglesTheDrawingSends) {
  const std::vector<PlacedSurface> cases = {
      surface(SurfaceShape::Sphere, 0.6, 0, 0, 20),
      surface(SurfaceShape::Sphere, 0.06, 0, 0, 8),
      surface(SurfaceShape::Sphere, 2, 0, 0, 32),
      surface(SurfaceShape::Cylinder, 0.8, 0.06, 0.04, 20),  // both caps
      surface(SurfaceShape::Cylinder, 0.1, 0.02, 0, 12),     // a pointed top
      surface(SurfaceShape::Cylinder, 0.6, 0, 0.3, 8),       // a pointed bottom
  };
  for (const PlacedSurface& s : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.shape)) + " " + std::to_string(s.sizes[0]) +
                 " slices " + std::to_string(s.slices));
    const Document d = written(sceneOf({s}));
    const std::vector<gltftest::MeshPlacement> placed = gltftest::meshPlacements(d);
    ASSERT_EQ(placed.size(), 1u);
    bool hasTexCoords = false;
    const std::vector<DrawnVertex> inFile = meshTriangles(d, placed[0].mesh, hasTexCoords);
    const std::vector<DrawnVertex> drawn = drawnBy(s);
    EXPECT_TRUE(hasTexCoords);
    ASSERT_EQ(inFile.size(), drawn.size());
    // Bit for bit: the same floats in the same order.
    EXPECT_EQ(std::memcmp(inFile.data(), drawn.data(), drawn.size() * sizeof(DrawnVertex)), 0);
  }
}

TEST(GltfDocument, BoxIsTwelveTrianglesOfTheSixFaces) {
  const Document d = written(sceneOf({surface(SurfaceShape::Box, 500, 0.01, 500, 20)}));
  bool hasTexCoords = true;
  const std::vector<DrawnVertex> triangles = meshTriangles(d, 0, hasTexCoords);
  EXPECT_FALSE(hasTexCoords);
  ASSERT_EQ(triangles.size(), 36u);
  // Each face's two triangles lie on the box's side that its normal points to, wound
  // counter-clockwise seen from outside.
  for (std::size_t t = 0; t < 36; t += 3) {
    const float* a = triangles[t].position;
    const float* b = triangles[t + 1].position;
    const float* c = triangles[t + 2].position;
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const float* normal = triangles[t].normal;
    EXPECT_GT(n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2], 0) << "triangle " << t / 3;
    const double extent[3] = {500, 0.01f, 500};
    for (int k = 0; k < 3; ++k) {
      if (normal[k] == 0) continue;
      const float side = normal[k] > 0 ? static_cast<float>(extent[k]) : 0.0f;
      EXPECT_EQ(a[k], side);
      EXPECT_EQ(b[k], side);
      EXPECT_EQ(c[k], side);
    }
  }
}

TEST(GltfDocument, PrimitivesShareOneGeometryPerSurface) {
  double shifted[16];
  std::memcpy(shifted, kIdentity, sizeof shifted);
  shifted[12] = 3;
  std::vector<PlacedSurface> parts;
  for (int i = 0; i < 4; ++i)
    parts.push_back(surface(SurfaceShape::Sphere, 0.28, 0, 0, 20, shifted));
  parts.push_back(surface(SurfaceShape::Sphere, 0.28, 0, 0, 20, kIdentity, 0.9f));  // other colour
  parts.push_back(surface(SurfaceShape::Sphere, 0.28, 0, 0, 12));                   // other quality
  parts.push_back(surface(SurfaceShape::Cylinder, 0.8, 0.04, 0.04, 20));
  parts.push_back(
      surface(SurfaceShape::Cylinder, 0.8, 0.04, 0.04, 20, shifted, 0.5f, "sample.raw"));
  const Document d = written(sceneOf(parts));

  const std::vector<gltftest::MeshPlacement> placed = gltftest::meshPlacements(d);
  ASSERT_EQ(placed.size(), parts.size());
  EXPECT_EQ(d.json["meshes"].size(), 5u);  // (surface, material) pairs
  std::set<int> positionAccessors;
  for (const Json& mesh : d.json["meshes"].items)
    positionAccessors.insert(mesh["primitives"][0]["attributes"]["POSITION"].integer());
  EXPECT_EQ(positionAccessors.size(), 3u);  // distinct surfaces
  EXPECT_EQ(d.json["materials"].size(), 3u);
  EXPECT_EQ(d.json["textures"].size(), 1u);
  EXPECT_EQ(d.json["images"][0]["mimeType"].text, "image/png");
}

TEST(GltfDocument, NodesCarryEachPlacementAndSplitOnlySheared) {
  struct Case {
    const char* name;
    double matrix[16];
    bool split;
  };
  const double c = std::cos(0.4), s = std::sin(0.4);
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false},
      {"translation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -250, -0.82, -250, 1}, false},
      // rotation about y after a non-uniform scale: T * R * S
      {"rotated scale",
       {c * 2, 0, -s * 2, 0, 0, 0.5, 0, 0, s * 0.8, 0, c * 0.8, 0, 1, 2, 3, 1},
       false},
      {"mirror", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.3, 0.2, 0, 1}, false},
      // a non-uniform scale followed by a rotation about x: shear
      {"shear", {0.4, 0, 0, 0, 0, c, 0.2 * s, 0, 0, -s, 0.2 * c, 0, 0, 0.04, 0.4, 1}, true},
      {"mirrored shear", {-0.4, 0, 0, 0, 0, c, 0.2 * s, 0, 0, -s, 0.2 * c, 0, 5, 0, 0, 1}, true},
  };
  std::vector<PlacedSurface> parts;
  for (const Case& k : cases)
    parts.push_back(surface(SurfaceShape::Sphere, 0.5, 0, 0, 8, k.matrix));
  const Document d = written(sceneOf(parts));
  const std::vector<gltftest::MeshPlacement> placed = gltftest::meshPlacements(d);
  ASSERT_EQ(placed.size(), std::size(cases));
  const Json& roots = d.json["scenes"][0]["nodes"];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    for (int k = 0; k < 16; ++k)
      EXPECT_NEAR(placed[i].world[k], cases[i].matrix[k], kMatrixTolerance);
    EXPECT_EQ(d.json["nodes"][roots[i].integer()].has("children"), cases[i].split);
    const Json& rotation = d.json["nodes"][roots[i].integer()]["rotation"];
    double length = 0;
    for (int k = 0; k < 4; ++k) length += rotation[k].number * rotation[k].number;
    EXPECT_NEAR(length, 1, 1e-7);
  }
}

TEST(GltfDocument, FramesBecomeOneSteppedAnimation) {
  ExportScene scene = sceneOf({});
  scene.frames.clear();
  const double c = std::cos(0.3), s = std::sin(0.3);
  for (int k = 0; k < 3; ++k) {
    double moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, k * 0.25, 1};
    double sheared[16] = {0.4, 0, 0, 0, 0, c, 0.2 * s, 0, 0, -s, 0.2 * c, 0, k * 1.0, 0, 0, 1};
    double still[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1};
    // a turn that changes from frame to frame under the shear: the inner node turns too
    double turned[16];
    const double a = 0.2 * k, ca = std::cos(a), sa = std::sin(a);
    const double r[16] = {ca, sa, 0, 0, -sa, ca, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gltftest::multiply(r, sheared, turned);
    scene.frames.push_back({{surface(SurfaceShape::Sphere, 0.1, 0, 0, 8, moved),
                             surface(SurfaceShape::Sphere, 0.1, 0, 0, 8, sheared),
                             surface(SurfaceShape::Sphere, 0.1, 0, 0, 8, still),
                             surface(SurfaceShape::Sphere, 0.1, 0, 0, 8, turned)},
                            {}});
  }
  const Document d = written(scene);
  ASSERT_EQ(d.json["animations"].size(), 1u);
  const Json& animation = d.json["animations"][0];
  const std::vector<double> times = d.values(animation["samplers"][0]["input"].integer());
  ASSERT_EQ(times.size(), 3u);
  EXPECT_FLOAT_EQ(times[1], 0.025f);
  EXPECT_FLOAT_EQ(times[2], 0.05f);
  for (const Json& sampler : animation["samplers"].items)
    EXPECT_EQ(sampler["interpolation"].text, "STEP");

  // Replays each frame's channel values into the nodes and checks every world matrix.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    Document frame = d;
    Json& nodes = frame.json.members["nodes"];
    for (const Json& channel : animation["channels"].items) {
      const Json& sampler = animation["samplers"][channel["sampler"].integer()];
      const std::vector<double> out = d.values(sampler["output"].integer());
      const std::string path = channel["target"]["path"].text;
      const std::size_t width = path == "rotation" ? 4 : 3;
      Json& target = nodes.items[channel["target"]["node"].integer()].members[path];
      for (std::size_t i = 0; i < width; ++i) target.items[i].number = out[k * width + i];
    }
    const std::vector<gltftest::MeshPlacement> placed = gltftest::meshPlacements(frame);
    ASSERT_EQ(placed.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
      for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(placed[i].world[e], scene.frames[k].surfaces[i].matrix[e], kMatrixTolerance)
            << "part " << i << " element " << e;
  }
  // Only what changes has a channel: the translations of the moved, sheared and turned
  // parts and the turned part's rotations; the still part has none.
  std::multiset<std::string> paths;
  for (const Json& channel : animation["channels"].items)
    paths.insert(channel["target"]["path"].text);
  EXPECT_EQ(paths.count("scale"), 0u);
  EXPECT_EQ(paths.count("translation"), 3u);
  EXPECT_GE(paths.count("rotation"), 1u);
}

TEST(GltfDocument, CameraLooksFromTheEyeAtTheLookAtPointWithThirtyDegrees) {
  ExportScene scene = sceneOf({surface(SurfaceShape::Sphere, 1, 0, 0, 8)});
  scene.camera.eye[0] = 1, scene.camera.eye[1] = 4, scene.camera.eye[2] = -19;
  scene.camera.lookAt[0] = 1, scene.camera.lookAt[1] = 0, scene.camera.lookAt[2] = 0;
  scene.camera.aspectRatio = 340.0 / 296.0;
  const Document d = written(scene);
  const Json& perspective = d.json["cameras"][0]["perspective"];
  EXPECT_NEAR(perspective["yfov"].number, 30 * M_PI / 180, 1e-7);
  EXPECT_NEAR(perspective["aspectRatio"].number, 340.0 / 296.0, 1e-7);
  EXPECT_EQ(perspective["znear"].number, 1);
  EXPECT_EQ(perspective["zfar"].number, 100);
  for (const Json& node : d.json["nodes"].items) {
    if (!node.has("camera")) continue;
    double m[16];
    gltftest::nodeMatrix(node, m);
    const double forward[3] = {-m[8], -m[9], -m[10]};
    const double expected[3] = {0, -4 / std::sqrt(16.0 + 361), 19 / std::sqrt(16.0 + 361)};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m[12 + k], scene.camera.eye[k], 1e-6);
      EXPECT_NEAR(forward[k], expected[k], 1e-6);
    }
    EXPECT_GT(m[5], 0);  // up stays up
    return;
  }
  ADD_FAILURE() << "no camera node";
}

TEST(GltfDocument, LightsShineFromTheirPositionTowardTheOrigin) {
  ExportScene scene = sceneOf({surface(SurfaceShape::Sphere, 1, 0, 0, 8)});
  scene.frames[0].lights = {{{4, 2, -4, 0}, {1, 1, 1}},
                            {{10, 10, 10, 0}, {2, 1, 0.5f}},
                            {{0, 0, 0, 0}, {1, 1, 1}}};  // no direction: left out
  const Document d = written(scene);
  const Json& lights = d.json["extensions"]["KHR_lights_punctual"]["lights"];
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0]["type"].text, "directional");
  EXPECT_NEAR(lights[0]["intensity"].number, M_PI, 1e-6);
  // A colour beyond 1 keeps its hue; the excess goes into the intensity.
  EXPECT_NEAR(lights[1]["color"][0].number, 1, 1e-7);
  EXPECT_NEAR(lights[1]["color"][2].number, 0.25, 1e-7);
  EXPECT_NEAR(lights[1]["intensity"].number, 2 * M_PI, 1e-6);
  int seen = 0;
  for (const Json& node : d.json["nodes"].items) {
    if (!node.has("extensions")) continue;
    double m[16];
    gltftest::nodeMatrix(node, m);
    const int index = node["extensions"]["KHR_lights_punctual"]["light"].integer();
    const float* p = scene.frames[0].lights[index].position;
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[8 + k], p[k] / length, 1e-6);  // +Z toward the light
    ++seen;
  }
  EXPECT_EQ(seen, 2);
}

TEST(GltfDocument, MaterialsFollowTheDrawingColours) {
  PlacedSurface textured = surface(SurfaceShape::Sphere, 1, 0, 0, 8, kIdentity, 0.9f, "sample.raw");
  textured.diffuse[1] = 0, textured.diffuse[2] = 0;
  PlacedSurface floor = surface(SurfaceShape::Box, 1, 1, 1, 8, kIdentity, 0.3f, "sample.raw");
  floor.specular = 0, floor.shininess = 0;
  const Document d = written(sceneOf({textured, floor}));
  const Json& head = d.json["materials"][0];
  EXPECT_NEAR(head["pbrMetallicRoughness"]["baseColorFactor"][0].number, linearFromDisplay(0.9f),
              1e-7);
  EXPECT_EQ(head["pbrMetallicRoughness"]["metallicFactor"].number, 0);
  EXPECT_NEAR(head["pbrMetallicRoughness"]["roughnessFactor"].number, roughnessForShininess(25),
              1e-7);
  EXPECT_TRUE(head["pbrMetallicRoughness"].has("baseColorTexture"));
  EXPECT_TRUE(head.has("emissiveTexture"));
  // A box has no texture coordinates, so its material has no texture.
  const Json& slab = d.json["materials"][1];
  EXPECT_FALSE(slab["pbrMetallicRoughness"].has("baseColorTexture"));
  EXPECT_EQ(slab["pbrMetallicRoughness"]["roughnessFactor"].number, 1);
  // OpenGL's specular reflectance: 0.8 for the insect, none for the floor.
  EXPECT_NEAR(head["extensions"]["KHR_materials_specular"]["specularFactor"].number, 0.8, 1e-7);
  EXPECT_EQ(slab["extensions"]["KHR_materials_specular"]["specularFactor"].number, 0);
  EXPECT_EQ(d.json["extensionsUsed"][0].text, "KHR_materials_specular");
}

TEST(GltfDocument, RefusesWhatCannotBeOneDocument) {
  struct Case {
    const char* name;
    ExportScene scene;
    const char* error;
  };
  ExportScene differing = sceneOf({surface(SurfaceShape::Sphere, 1, 0, 0, 8)});
  differing.frames.push_back({{surface(SurfaceShape::Sphere, 2, 0, 0, 8)}, {}});
  double notANumber[16];
  std::memcpy(notANumber, kIdentity, sizeof notANumber);
  notANumber[12] = std::nan("");
  ExportScene empty;
  const Case cases[] = {
      {"no frame", empty, "no frame to write"},
      {"differing frames", differing,
       "the frames do not draw the same parts, so they cannot be one animation"},
      {"not a number", sceneOf({surface(SurfaceShape::Sphere, 1, 0, 0, 8, notANumber)}),
       "the pose places a part at a point that is not a number"},
  };
  for (const Case& c : cases) {
    GltfFiles files;
    std::string error;
    EXPECT_FALSE(buildGltfFiles(c.scene, "", files, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(GltfDocument, TextDocumentNamesItsBufferBySafeUri) {
  GltfFiles files;
  std::string error;
  ASSERT_TRUE(buildGltfFiles(sceneOf({surface(SurfaceShape::Sphere, 1, 0, 0, 8)}),
                             uriForFileName("/tmp/my walk#1.bin"), files, error));
  const Json json = gltftest::JsonParser(files.json).parse();
  EXPECT_EQ(json["buffers"][0]["uri"].text, "my%20walk%231.bin");
  EXPECT_EQ(json["buffers"][0]["byteLength"].number, static_cast<double>(files.binary.size()));
}

TEST(GltfDocument, RoughnessAndColourConversions) {
  const struct {
    double shininess, roughness;
  } roughness[] = {{0, 1},
                   {25, std::pow(2.0 / 27, 0.25)},
                   {128, std::pow(2.0 / 130, 0.25)},
                   {500, std::pow(2.0 / 130, 0.25)},
                   {-3, 1}};
  for (const auto& r : roughness)
    EXPECT_NEAR(roughnessForShininess(r.shininess), r.roughness, 1e-12);
  EXPECT_EQ(linearFromDisplay(0), 0);
  EXPECT_NEAR(linearFromDisplay(1), 1, 1e-12);
  EXPECT_NEAR(linearFromDisplay(0.5), 0.21404114, 1e-7);
}

TEST(GltfDocument, GlbChunksAreAlignedAndSized) {
  GltfFiles files{"{\"asset\":{\"version\":\"2.0\"}}", std::string(5, '\1')};
  const std::string bytes = glbBytes(files);
  EXPECT_EQ(bytes.size() % 4, 0u);
  const Document d = gltftest::readGlb(bytes);  // throws on a wrong length or alignment
  EXPECT_EQ(d.json["asset"]["version"].text, "2.0");
  EXPECT_EQ(d.binary.substr(0, 5), std::string(5, '\1'));
  EXPECT_EQ(d.binary.substr(5), std::string(3, '\0'));
}

}  // namespace
