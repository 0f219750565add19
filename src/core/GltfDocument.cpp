#include "core/GltfDocument.h"

#include <CImg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "core/GltfTransform.h"
#include "core/SurfaceMesh.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// glTF enumerations
constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
// OpenGL's defaults, which the model never changes: linear magnification, mipmaps for
// minification, coordinates repeat.
constexpr int kLinear = 9729, kNearestMipmapLinear = 9986, kRepeat = 10497;

// --- Text

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

class Numbers {
 public:
  // Nine significant digits bring a float back exactly; seventeen a double.
  std::string operator()(double value, int digits = 9) {
    if (!std::isfinite(value)) {
      finite = false;
      return "0";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value == 0 ? 0.0 : value);
    return text;
  }
  template <typename T>
  std::string list(const T* values, int count, int digits = 9) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + (*this)(values[i], digits);
    return out + "]";
  }
  bool finite = true;
};

std::string joined(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

// --- Geometry

struct MeshVertex {
  float position[3], normal[3], texCoord[2];
};

struct Geometry {
  std::vector<MeshVertex> vertices;    // distinct vertices
  std::vector<std::uint32_t> indices;  // three per triangle, the drawing's order
  bool textured = true;
};

// The triangles the drawing sends for a primitive, in its order, in the primitive's frame.
std::vector<MeshVertex> drawnTriangles(const PlacedSurface& surface, bool& textured) {
  using SurfaceMesh::Surface;
  std::vector<MeshVertex> out;
  auto append = [&](const std::vector<SurfaceMesh::Vertex>& triangles, float zOffset) {
    for (const SurfaceMesh::Vertex& v : triangles) {
      MeshVertex m;
      std::copy(v.position, v.position + 3, m.position);
      m.position[2] += zOffset;
      std::copy(v.normal, v.normal + 3, m.normal);
      std::copy(v.texCoord, v.texCoord + 2, m.texCoord);
      out.push_back(m);
    }
  };
  const double* s = surface.sizes;
  const int n = surface.slices;
  textured = true;
  switch (surface.shape) {
    case SurfaceShape::Sphere:
      append(SurfaceMesh::fillTriangles(SurfaceMesh::gluStrips(Surface::Sphere, s[0], 0, 0, n)), 0);
      break;
    case SurfaceShape::Cylinder:
      append(SurfaceMesh::fillTriangles(
                 SurfaceMesh::gluStrips(Surface::CylinderSide, s[1], s[2], s[0], n)),
             0);
      if (s[1] > 0) {
        append(
            SurfaceMesh::fillTriangles(SurfaceMesh::gluStrips(Surface::DiskInside, s[1], 0, 0, n)),
            0);
      }
      if (s[2] > 0) {  // drawn after a translation to the top
        append(
            SurfaceMesh::fillTriangles(SurfaceMesh::gluStrips(Surface::DiskOutside, s[2], 0, 0, n)),
            static_cast<float>(s[0]));
      }
      break;
    case SurfaceShape::Box: {
      // The unit cube's six quads, scaled; no texture coordinates.
      textured = false;
      struct Face {
        float normal[3];
        float corners[4][3];
      };
      static const Face kFaces[] = {
          {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
          {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
          {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
          {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
          {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
          {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
      };
      for (const Face& face : kFaces) {
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
          MeshVertex m{};
          for (int k = 0; k < 3; ++k) {
            m.position[k] = static_cast<float>(face.corners[corner][k] * s[k]);
            m.normal[k] = face.normal[k];
          }
          out.push_back(m);
        }
      }
      break;
    }
  }
  return out;
}

Geometry buildGeometry(const PlacedSurface& surface) {
  Geometry geometry;
  const std::vector<MeshVertex> triangles = drawnTriangles(surface, geometry.textured);
  std::map<std::array<std::uint32_t, 8>, std::uint32_t> seen;  // the vertex's bits
  for (const MeshVertex& v : triangles) {
    std::array<std::uint32_t, 8> bits;
    static_assert(sizeof bits == sizeof v, "a vertex is eight floats");
    std::memcpy(bits.data(), &v, sizeof v);
    const auto found = seen.emplace(bits, static_cast<std::uint32_t>(geometry.vertices.size()));
    if (found.second) geometry.vertices.push_back(v);
    geometry.indices.push_back(found.first->second);
  }
  return geometry;
}

// --- Images

std::string encodePng(const TextureImage& image) {
  cimg_library::CImg<unsigned char> picture(image.width, image.height, 1, 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3 + c;
        picture(x, y, 0, c) = at < image.texels.size() ? image.texels[at] : 0;
      }
    }
  }
  char* encoded = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&encoded, &size);
  if (!memory) return "";
  try {
    picture.save_png(memory);
  } catch (const cimg_library::CImgException&) {
    size = 0;
  }
  std::fclose(memory);
  std::string bytes(encoded, size);
  std::free(encoded);
  return bytes;
}

// --- The document

struct MaterialKey {
  float diffuse[3], emission[3];
  float specular, shininess;
  std::string texture;
  bool operator<(const MaterialKey& o) const {
    return std::tie(diffuse[0], diffuse[1], diffuse[2], emission[0], emission[1], emission[2],
                    specular, shininess, texture) <
           std::tie(o.diffuse[0], o.diffuse[1], o.diffuse[2], o.emission[0], o.emission[1],
                    o.emission[2], o.specular, o.shininess, o.texture);
  }
};

using SurfaceKey = std::tuple<int, double, double, double, int>;

SurfaceKey surfaceKey(const PlacedSurface& s) {
  const int slices = s.shape == SurfaceShape::Box ? 0 : s.slices;
  return {static_cast<int>(s.shape), s.sizes[0], s.sizes[1], s.sizes[2], slices};
}

struct GeometryAccessors {
  int position = -1, normal = -1, texCoord = -1, indices = -1;
  bool textured = false;
};

class Builder {
 public:
  explicit Builder(const ExportScene& scene) : scene(scene) {}

  bool build(const std::string& bufferUri, GltfFiles& files, std::string& error);

 private:
  int addBufferView(const void* data, std::size_t size, int target);
  int addAccessor(int bufferView, int componentType, std::size_t count, const char* type,
                  const std::string& bounds = "");
  int floatAccessor(const std::vector<float>& values, int components, const char* type, int target,
                    bool withBounds);
  GeometryAccessors& geometryFor(const PlacedSurface& surface);
  int materialFor(const PlacedSurface& surface, bool textured);
  int textureFor(const std::string& name);
  int meshFor(const PlacedSurface& surface);
  std::string nodeText(const NodeTransform& t, const std::string& rest);
  void addLights(std::vector<int>& roots);
  void addCamera(std::vector<int>& roots);
  void addAnimation(const std::vector<std::vector<SplitTransform>>& placements,
                    const std::vector<int>& outerNodes, const std::vector<int>& innerNodes);

  const ExportScene& scene;
  Numbers number;
  std::string binary;
  std::vector<std::string> bufferViews, accessors, meshes, materials, textures, images, nodes;
  std::vector<std::string> lights;
  std::string cameraText, animationText;
  bool usesSpecular = false;
  std::map<SurfaceKey, GeometryAccessors> geometries;
  std::map<MaterialKey, int> materialIndex;
  std::map<std::string, int> textureIndex;
  std::map<std::pair<SurfaceKey, int>, int> meshIndex;
  std::string error;
};

int Builder::addBufferView(const void* data, std::size_t size, int target) {
  while (binary.size() % 4) binary += '\0';  // every accessor starts 4-aligned
  const std::size_t offset = binary.size();
  binary.append(static_cast<const char*>(data), size);
  std::string view = "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                     ",\"byteLength\":" + std::to_string(size);
  if (target) view += ",\"target\":" + std::to_string(target);
  bufferViews.push_back(view + "}");
  return static_cast<int>(bufferViews.size()) - 1;
}

int Builder::addAccessor(int bufferView, int componentType, std::size_t count, const char* type,
                         const std::string& bounds) {
  accessors.push_back("{\"bufferView\":" + std::to_string(bufferView) + ",\"componentType\":" +
                      std::to_string(componentType) + ",\"count\":" + std::to_string(count) +
                      ",\"type\":\"" + type + "\"" + bounds + "}");
  return static_cast<int>(accessors.size()) - 1;
}

int Builder::floatAccessor(const std::vector<float>& values, int components, const char* type,
                           int target, bool withBounds) {
  std::string bounds;
  if (withBounds) {
    // Exactly the stored floats: seventeen digits read back as the same value in any reader.
    std::vector<float> low(values.begin(), values.begin() + components), high = low;
    for (std::size_t i = 0; i < values.size(); ++i) {
      low[i % components] = std::min(low[i % components], values[i]);
      high[i % components] = std::max(high[i % components], values[i]);
    }
    bounds = ",\"min\":" + number.list(low.data(), components, 17) +
             ",\"max\":" + number.list(high.data(), components, 17);
  }
  for (const float v : values) {
    if (!std::isfinite(v)) number.finite = false;
  }
  const int view = addBufferView(values.data(), values.size() * sizeof(float), target);
  return addAccessor(view, kFloat, values.size() / components, type, bounds);
}

GeometryAccessors& Builder::geometryFor(const PlacedSurface& surface) {
  const SurfaceKey key = surfaceKey(surface);
  const auto found = geometries.find(key);
  if (found != geometries.end()) return found->second;
  GeometryAccessors& accessorsOf = geometries[key];
  const Geometry geometry = buildGeometry(surface);
  if (geometry.indices.empty()) return accessorsOf;  // nothing drawn: no mesh
  std::vector<float> positions, normals, texCoords;
  for (const MeshVertex& v : geometry.vertices) {
    positions.insert(positions.end(), v.position, v.position + 3);
    normals.insert(normals.end(), v.normal, v.normal + 3);
    texCoords.insert(texCoords.end(), v.texCoord, v.texCoord + 2);
  }
  accessorsOf.position = floatAccessor(positions, 3, "VEC3", kArrayBuffer, true);
  accessorsOf.normal = floatAccessor(normals, 3, "VEC3", kArrayBuffer, false);
  accessorsOf.textured = geometry.textured;
  if (geometry.textured)
    accessorsOf.texCoord = floatAccessor(texCoords, 2, "VEC2", kArrayBuffer, false);
  if (geometry.vertices.size() <= 65535) {
    std::vector<std::uint16_t> indices(geometry.indices.begin(), geometry.indices.end());
    const int view = addBufferView(indices.data(), indices.size() * 2, kElementArrayBuffer);
    accessorsOf.indices = addAccessor(view, kUnsignedShort, indices.size(), "SCALAR");
  } else {
    const int view =
        addBufferView(geometry.indices.data(), geometry.indices.size() * 4, kElementArrayBuffer);
    accessorsOf.indices = addAccessor(view, kUnsignedInt, geometry.indices.size(), "SCALAR");
  }
  return accessorsOf;
}

int Builder::textureFor(const std::string& name) {
  const auto found = textureIndex.find(name);
  if (found != textureIndex.end()) return found->second;
  const TextureImage* image = nullptr;
  for (const TextureImage& candidate : scene.textures) {
    if (candidate.name == name) image = &candidate;
  }
  std::string png;
  if (image) png = encodePng(*image);
  if (png.empty()) {
    if (error.empty()) error = "the texture " + name + " could not be encoded as PNG";
    return textureIndex[name] = -1;
  }
  const int view = addBufferView(png.data(), png.size(), 0);
  images.push_back("{\"name\":" + quoted(name) + ",\"bufferView\":" + std::to_string(view) +
                   ",\"mimeType\":\"image/png\"}");
  textures.push_back("{\"sampler\":0,\"source\":" + std::to_string(images.size() - 1) + "}");
  return textureIndex[name] = static_cast<int>(textures.size()) - 1;
}

int Builder::materialFor(const PlacedSurface& surface, bool textured) {
  MaterialKey key;
  std::copy(surface.diffuse, surface.diffuse + 3, key.diffuse);
  std::copy(surface.emission, surface.emission + 3, key.emission);
  key.specular = surface.specular;
  key.shininess = surface.shininess;
  key.texture = textured ? surface.texture : "";
  const auto found = materialIndex.find(key);
  if (found != materialIndex.end()) return found->second;

  char name[160];
  std::snprintf(name, sizeof name, "diffuse %g %g %g", key.diffuse[0], key.diffuse[1],
                key.diffuse[2]);
  std::string text = "{\"name\":" + quoted(name + (key.texture.empty() ? "" : " " + key.texture));
  double base[4] = {0, 0, 0, 1}, emissive[3];
  for (int c = 0; c < 3; ++c) {
    base[c] = linearFromDisplay(std::clamp(static_cast<double>(key.diffuse[c]), 0.0, 1.0));
    emissive[c] = linearFromDisplay(std::clamp(static_cast<double>(key.emission[c]), 0.0, 1.0));
  }
  const int texture = key.texture.empty() ? -1 : textureFor(key.texture);
  text += ",\"pbrMetallicRoughness\":{\"baseColorFactor\":" + number.list(base, 4);
  if (texture >= 0) text += ",\"baseColorTexture\":{\"index\":" + std::to_string(texture) + "}";
  text +=
      ",\"metallicFactor\":0,\"roughnessFactor\":" + number(roughnessForShininess(key.shininess)) +
      "}";
  // OpenGL's ambient term, lit by no light and modulated by the texture like the rest.
  text += ",\"emissiveFactor\":" + number.list(emissive, 3);
  if (texture >= 0) text += ",\"emissiveTexture\":{\"index\":" + std::to_string(texture) + "}";
  // OpenGL's specular reflectance scales the highlight; glTF's default is full strength.
  const double specular = std::clamp(static_cast<double>(key.specular), 0.0, 1.0);
  if (specular < 1) {
    text += ",\"extensions\":{\"KHR_materials_specular\":{\"specularFactor\":" + number(specular) +
            "}}";
    usesSpecular = true;
  }
  // OpenGL culls nothing here: both faces of every surface are drawn.
  text += ",\"doubleSided\":true}";
  materials.push_back(text);
  return materialIndex[key] = static_cast<int>(materials.size()) - 1;
}

int Builder::meshFor(const PlacedSurface& surface) {
  const GeometryAccessors geometry = geometryFor(surface);
  if (geometry.indices < 0) return -1;
  const int material = materialFor(surface, geometry.textured);
  const auto key = std::make_pair(surfaceKey(surface), material);
  const auto found = meshIndex.find(key);
  if (found != meshIndex.end()) return found->second;

  char name[160];
  const double* s = surface.sizes;
  switch (surface.shape) {
    case SurfaceShape::Sphere:
      std::snprintf(name, sizeof name, "sphere %g", s[0]);
      break;
    case SurfaceShape::Box:
      std::snprintf(name, sizeof name, "box %g %g %g", s[0], s[1], s[2]);
      break;
    case SurfaceShape::Cylinder:
      std::snprintf(name, sizeof name, "cylinder %g %g %g", s[0], s[1], s[2]);
      break;
  }
  std::string attributes = "{\"POSITION\":" + std::to_string(geometry.position) +
                           ",\"NORMAL\":" + std::to_string(geometry.normal);
  if (geometry.textured) attributes += ",\"TEXCOORD_0\":" + std::to_string(geometry.texCoord);
  meshes.push_back("{\"name\":" + quoted(name) + ",\"primitives\":[{\"attributes\":" + attributes +
                   "},\"indices\":" + std::to_string(geometry.indices) +
                   ",\"material\":" + std::to_string(material) + "}]}");
  return meshIndex[key] = static_cast<int>(meshes.size()) - 1;
}

std::string Builder::nodeText(const NodeTransform& t, const std::string& rest) {
  return "{\"translation\":" + number.list(t.translation, 3) +
         ",\"rotation\":" + number.list(t.rotation, 4) + ",\"scale\":" + number.list(t.scale, 3) +
         rest + "}";
}

// A rotation taking the node's +Z to the unit direction d (a light shines along -Z).
void rotationTowards(const double d[3], double q[4]) {
  const double helper[3] = {std::fabs(d[1]) < 0.9 ? 0.0 : 1.0, std::fabs(d[1]) < 0.9 ? 1.0 : 0.0,
                            0};
  double x[3] = {helper[1] * d[2] - helper[2] * d[1], helper[2] * d[0] - helper[0] * d[2],
                 helper[0] * d[1] - helper[1] * d[0]};
  const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& c : x) c /= xl;
  const double y[3] = {d[1] * x[2] - d[2] * x[1], d[2] * x[0] - d[0] * x[2],
                       d[0] * x[1] - d[1] * x[0]};
  const double r[3][3] = {{x[0], y[0], d[0]}, {x[1], y[1], d[1]}, {x[2], y[2], d[2]}};
  quaternionFromRotation(r, q);
}

void Builder::addLights(std::vector<int>& roots) {
  for (std::size_t i = 0; i < scene.frames[0].lights.size(); ++i) {
    const LightSource& light = scene.frames[0].lights[i];
    const float* p = light.position;
    // OpenGL's colour multiplies the diffuse colour; glTF's is at most 1 with an intensity.
    double colour[3], strongest = 0;
    for (int c = 0; c < 3; ++c) {
      colour[c] = std::max(0.0, static_cast<double>(light.colour[c]));
      strongest = std::max(strongest, colour[c]);
    }
    if (strongest > 1)
      for (double& c : colour) c /= strongest;
    // A Lambertian surface reflects intensity / pi of the light: pi shows the diffuse colour
    // at full strength, as OpenGL does.
    const double intensity = kPi * std::max(1.0, strongest);
    const std::string name = quoted("light " + std::to_string(i));
    NodeTransform placement;
    std::string type;
    if (p[3] == 0) {
      const double length =
          std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
      if (!(length > 0)) continue;  // no direction: it lights nothing
      const double d[3] = {p[0] / length, p[1] / length, p[2] / length};
      rotationTowards(d, placement.rotation);
      type = "directional";
    } else {
      for (int c = 0; c < 3; ++c) placement.translation[c] = p[c] / p[3];
      type = "point";
    }
    lights.push_back("{\"name\":" + name + ",\"type\":\"" + type + "\",\"color\":" +
                     number.list(colour, 3) + ",\"intensity\":" + number(intensity) + "}");
    nodes.push_back(nodeText(placement, ",\"name\":" + name +
                                            ",\"extensions\":{\"KHR_lights_punctual\":{\"light\":" +
                                            std::to_string(lights.size() - 1) + "}}"));
    roots.push_back(static_cast<int>(nodes.size()) - 1);
  }
}

void Builder::addCamera(std::vector<int>& roots) {
  const ExportCamera& camera = scene.camera;
  // Looks along -Z with +Y up, as OpenGL's eye space does.
  double f[3], length = 0;
  for (int c = 0; c < 3; ++c) {
    f[c] = camera.lookAt[c] - camera.eye[c];
    length += f[c] * f[c];
  }
  length = std::sqrt(length);
  if (!(length > 0)) {
    f[0] = 0, f[1] = 0, f[2] = -1;
  } else {
    for (double& c : f) c /= length;
  }
  const double* u = camera.up;
  double s[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  if (!(sl > 0)) {
    s[0] = 1, s[1] = 0, s[2] = 0;
  } else {
    for (double& c : s) c /= sl;
  }
  const double v[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                       s[0] * f[1] - s[1] * f[0]};
  const double r[3][3] = {{s[0], v[0], -f[0]}, {s[1], v[1], -f[1]}, {s[2], v[2], -f[2]}};
  NodeTransform placement;
  quaternionFromRotation(r, placement.rotation);
  std::copy(camera.eye, camera.eye + 3, placement.translation);
  cameraText = "{\"name\":\"view\",\"type\":\"perspective\",\"perspective\":{\"yfov\":" +
               number(camera.yfovDegrees * kPi / 180) +
               ",\"aspectRatio\":" + number(camera.aspectRatio) +
               ",\"znear\":" + number(camera.znear) + ",\"zfar\":" + number(camera.zfar) + "}}";
  // The point looked at, which the glTF camera does not keep, for viewers that orbit it.
  nodes.push_back(nodeText(placement, ",\"name\":\"camera\",\"camera\":0,\"extras\":{\"lookAt\":" +
                                          number.list(camera.lookAt, 3) + "}"));
  roots.push_back(static_cast<int>(nodes.size()) - 1);
}

// Values that stay within float rounding of the first frame's need no channel.
bool varies(const std::vector<std::vector<double>>& samples) {
  for (const std::vector<double>& sample : samples) {
    for (std::size_t c = 0; c < sample.size(); ++c) {
      if (std::fabs(sample[c] - samples[0][c]) > 1e-6 * std::max(1.0, std::fabs(samples[0][c]))) {
        return true;
      }
    }
  }
  return false;
}

void Builder::addAnimation(const std::vector<std::vector<SplitTransform>>& placements,
                           const std::vector<int>& outerNodes, const std::vector<int>& innerNodes) {
  const std::size_t frames = scene.frames.size();
  std::vector<float> times(frames);
  for (std::size_t k = 0; k < frames; ++k) times[k] = static_cast<float>(k * scene.secondsPerFrame);
  const int input = floatAccessor(times, 1, "SCALAR", 0, true);
  std::vector<std::string> samplers, channels;
  auto addChannel = [&](int node, const char* path, std::vector<std::vector<double>> samples) {
    if (!varies(samples)) return;
    if (samples[0].size() == 4) {  // keep each quaternion on the side of the one before
      for (std::size_t k = 1; k < samples.size(); ++k) {
        double dot = 0;
        for (int c = 0; c < 4; ++c) dot += samples[k][c] * samples[k - 1][c];
        if (dot < 0)
          for (double& c : samples[k]) c = -c;
      }
    }
    std::vector<float> values;
    for (const auto& sample : samples)
      for (const double v : sample) values.push_back(static_cast<float>(v));
    if (samples[0].size() == 4) {  // unit length in single precision
      for (std::size_t k = 0; k < values.size(); k += 4) {
        const double l = std::sqrt(
            double(values[k]) * values[k] + double(values[k + 1]) * values[k + 1] +
            double(values[k + 2]) * values[k + 2] + double(values[k + 3]) * values[k + 3]);
        for (int c = 0; c < 4; ++c) values[k + c] = static_cast<float>(values[k + c] / l);
      }
    }
    const int output = floatAccessor(values, static_cast<int>(samples[0].size()),
                                     samples[0].size() == 4 ? "VEC4" : "VEC3", 0, false);
    samplers.push_back("{\"input\":" + std::to_string(input) +
                       ",\"output\":" + std::to_string(output) + ",\"interpolation\":\"STEP\"}");
    channels.push_back("{\"sampler\":" + std::to_string(samplers.size() - 1) +
                       ",\"target\":{\"node\":" + std::to_string(node) + ",\"path\":\"" + path +
                       "\"}}");
  };
  for (std::size_t i = 0; i < outerNodes.size(); ++i) {
    if (outerNodes[i] < 0) continue;
    std::vector<std::vector<double>> translation, rotation, scale, inner;
    for (std::size_t k = 0; k < frames; ++k) {
      const SplitTransform& t = placements[k][i];
      translation.emplace_back(t.outer.translation, t.outer.translation + 3);
      rotation.emplace_back(t.outer.rotation, t.outer.rotation + 4);
      scale.emplace_back(t.outer.scale, t.outer.scale + 3);
      inner.emplace_back(t.innerRotation, t.innerRotation + 4);
    }
    addChannel(outerNodes[i], "translation", translation);
    addChannel(outerNodes[i], "rotation", rotation);
    addChannel(outerNodes[i], "scale", scale);
    if (innerNodes[i] >= 0) addChannel(innerNodes[i], "rotation", inner);
  }
  if (channels.empty()) return;  // nothing moves
  animationText = "{\"name\":\"walk\",\"samplers\":" + joined(samplers) +
                  ",\"channels\":" + joined(channels) + "}";
}

bool sameParts(const PlacedSurface& a, const PlacedSurface& b) {
  return surfaceKey(a) == surfaceKey(b) && std::equal(a.diffuse, a.diffuse + 3, b.diffuse) &&
         std::equal(a.emission, a.emission + 3, b.emission) && a.specular == b.specular &&
         a.shininess == b.shininess && a.texture == b.texture;
}

bool Builder::build(const std::string& bufferUri, GltfFiles& files, std::string& failure) {
  if (scene.frames.empty()) {
    failure = "no frame to write";
    return false;
  }
  const std::vector<PlacedSurface>& parts = scene.frames[0].surfaces;
  for (const ExportFrame& frame : scene.frames) {
    if (frame.surfaces.size() != parts.size() ||
        !std::equal(parts.begin(), parts.end(), frame.surfaces.begin(), sameParts)) {
      failure = "the frames do not draw the same parts, so they cannot be one animation";
      return false;
    }
  }

  // A part is split when any frame shears it, so its nodes stay the same in every frame.
  std::vector<bool> split(parts.size(), false);
  for (const ExportFrame& frame : scene.frames)
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (!hasOrthogonalAxes(frame.surfaces[i].matrix)) split[i] = true;
  std::vector<std::vector<SplitTransform>> placements(scene.frames.size());
  for (std::size_t k = 0; k < scene.frames.size(); ++k)
    for (std::size_t i = 0; i < parts.size(); ++i)
      placements[k].push_back(decomposePlacement(scene.frames[k].surfaces[i].matrix, split[i]));

  std::vector<int> roots, outerNodes(parts.size(), -1), innerNodes(parts.size(), -1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const int mesh = meshFor(parts[i]);
    if (mesh < 0) continue;  // a surface with no triangles draws nothing
    const SplitTransform& t = placements[0][i];
    const std::string meshRef = ",\"mesh\":" + std::to_string(mesh);
    if (t.split) {
      NodeTransform inner;
      std::copy(t.innerRotation, t.innerRotation + 4, inner.rotation);
      nodes.push_back(nodeText(inner, meshRef));
      innerNodes[i] = static_cast<int>(nodes.size()) - 1;
      nodes.push_back(nodeText(t.outer, ",\"children\":[" + std::to_string(innerNodes[i]) + "]"));
    } else {
      nodes.push_back(nodeText(t.outer, meshRef));
    }
    outerNodes[i] = static_cast<int>(nodes.size()) - 1;
    roots.push_back(outerNodes[i]);
  }
  addCamera(roots);
  addLights(roots);
  if (scene.frames.size() > 1) addAnimation(placements, outerNodes, innerNodes);
  if (!error.empty()) {
    failure = error;
    return false;
  }
  if (!number.finite) {
    failure = "the pose places a part at a point that is not a number";
    return false;
  }
  while (binary.size() % 4) binary += '\0';

  std::vector<std::string> rootText;
  for (const int root : roots) rootText.push_back(std::to_string(root));
  std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"orvane-render\"}";
  std::vector<std::string> extensions;
  if (!lights.empty()) extensions.push_back("\"KHR_lights_punctual\"");
  if (usesSpecular) extensions.push_back("\"KHR_materials_specular\"");
  if (!extensions.empty()) json += ",\"extensionsUsed\":" + joined(extensions);
  if (!lights.empty())
    json += ",\"extensions\":{\"KHR_lights_punctual\":{\"lights\":" + joined(lights) + "}}";
  json += ",\"scene\":0,\"scenes\":[{\"name\":\"insect\",\"nodes\":" + joined(rootText) + "}]";
  json += ",\"nodes\":" + joined(nodes);
  if (!meshes.empty()) json += ",\"meshes\":" + joined(meshes);
  if (!materials.empty()) json += ",\"materials\":" + joined(materials);
  if (!textures.empty()) {
    json += ",\"textures\":" + joined(textures) + ",\"images\":" + joined(images);
    json += ",\"samplers\":[{\"magFilter\":" + std::to_string(kLinear) +
            ",\"minFilter\":" + std::to_string(kNearestMipmapLinear) +
            ",\"wrapS\":" + std::to_string(kRepeat) + ",\"wrapT\":" + std::to_string(kRepeat) +
            "}]";
  }
  json += ",\"cameras\":[" + cameraText + "]";
  if (!animationText.empty()) json += ",\"animations\":[" + animationText + "]";
  if (!accessors.empty()) {
    json += ",\"accessors\":" + joined(accessors) + ",\"bufferViews\":" + joined(bufferViews);
    std::string buffer = "{\"byteLength\":" + std::to_string(binary.size());
    if (!bufferUri.empty()) buffer += ",\"uri\":" + quoted(bufferUri);
    json += ",\"buffers\":[" + buffer + "}]";
  }
  files.json = json + "}";
  files.binary = accessors.empty() ? std::string() : binary;
  return true;
}

void appendWord(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);  // little-endian
}

}  // namespace

bool buildGltfFiles(const ExportScene& scene, const std::string& bufferUri, GltfFiles& files,
                    std::string& error) {
  Builder builder(scene);
  return builder.build(bufferUri, files, error);
}

std::string glbBytes(const GltfFiles& files) {
  std::string json = files.json;
  while (json.size() % 4) json += ' ';
  std::string binary = files.binary;
  while (binary.size() % 4) binary += '\0';
  const std::size_t total = 12 + 8 + json.size() + (binary.empty() ? 0 : 8 + binary.size());
  std::string out;
  out.reserve(total);
  appendWord(out, 0x46546C67);  // "glTF"
  appendWord(out, 2);
  appendWord(out, static_cast<std::uint32_t>(total));
  appendWord(out, static_cast<std::uint32_t>(json.size()));
  appendWord(out, 0x4E4F534A);  // "JSON"
  out += json;
  if (!binary.empty()) {
    appendWord(out, static_cast<std::uint32_t>(binary.size()));
    appendWord(out, 0x004E4942);  // "BIN"
    out += binary;
  }
  return out;
}

double roughnessForShininess(double exponent) {
  const double n = std::clamp(std::isfinite(exponent) ? exponent : 0.0, 0.0, 128.0);
  return std::sqrt(std::sqrt(2 / (n + 2)));
}

double linearFromDisplay(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

std::string uriForFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string out;
  for (const unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}
