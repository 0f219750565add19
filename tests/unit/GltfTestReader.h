#pragma once

// Reads what the glTF writer writes with the library it writes with (tinygltf), for tests:
// a file tinygltf refuses fails the test; accessors as numbers and nodes as matrices.

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace gltftest {

// Throws with tinygltf's reason when it refuses the file or warns about it.
inline void checkLoaded(bool loaded, const std::string& error, const std::string& warning) {
  if (!loaded || !warning.empty()) throw std::runtime_error("tinygltf: " + error + warning);
}

inline tinygltf::Model readGlb(const std::string& bytes) {
  tinygltf::Model model;
  std::string error, warning;
  const bool loaded = tinygltf::TinyGLTF().LoadBinaryFromMemory(
      &model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
      static_cast<unsigned int>(bytes.size()));
  checkLoaded(loaded, error, warning);
  return model;
}

// A .gltf with its buffer file beside it.
inline tinygltf::Model readGltfFile(const std::string& path) {
  tinygltf::Model model;
  std::string error, warning;
  const bool loaded = tinygltf::TinyGLTF().LoadASCIIFromFile(&model, &error, &warning, path);
  checkLoaded(loaded, error, warning);
  return model;
}

// The accessor's values as doubles, components one after another.
inline std::vector<double> values(const tinygltf::Model& model, int accessor) {
  const tinygltf::Accessor& a = model.accessors.at(accessor);
  const tinygltf::BufferView& view = model.bufferViews.at(a.bufferView);
  const std::vector<unsigned char>& data = model.buffers.at(view.buffer).data;
  const int components = tinygltf::GetNumComponentsInType(a.type);
  const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
  std::vector<double> out;
  for (std::size_t i = 0; i < a.count * components; ++i) {
    const std::size_t p = view.byteOffset + a.byteOffset + i * size;
    if (p + size > view.byteOffset + view.byteLength || p + size > data.size())
      throw std::runtime_error("accessor beyond its buffer view");
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, &data[p], 4);
        out.push_back(f);
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, &data[p], 4);
        out.push_back(u);
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t u;
        std::memcpy(&u, &data[p], 2);
        out.push_back(u);
        break;
      }
      default:
        throw std::runtime_error("a component type the writer does not use");
    }
  }
  return out;
}

// Column-major matrix of a node's own transform (matrix or T * R * S).
inline void nodeMatrix(const tinygltf::Node& node, double m[16]) {
  if (node.matrix.size() == 16) {
    std::copy(node.matrix.begin(), node.matrix.end(), m);
    return;
  }
  double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
  std::copy(node.translation.begin(), node.translation.end(), t);
  std::copy(node.rotation.begin(), node.rotation.end(), q);
  std::copy(node.scale.begin(), node.scale.end(), s);
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                          {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                          {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      m[c * 4 + row] = c < 3 ? (row < 3 ? r[row][c] * s[c] : 0) : (row < 3 ? t[row] : 1);
}

// Column-major product a * b.
inline void multiply(const double a[16], const double b[16], double out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = sum;
    }
}

// The world matrix of every node that holds a mesh, in the order of the scene's roots
// (a root, then its children), paired with its mesh and the root it hangs from.
struct MeshPlacement {
  int root, node, mesh;
  double world[16];
};

inline void collectPlacements(const std::vector<tinygltf::Node>& nodes, int root, int index,
                              const double parent[16], std::vector<MeshPlacement>& out) {
  const tinygltf::Node& node = nodes.at(index);
  double local[16], world[16];
  nodeMatrix(node, local);
  multiply(parent, local, world);
  if (node.mesh >= 0) {
    MeshPlacement p{root, index, node.mesh, {}};
    std::memcpy(p.world, world, sizeof world);
    out.push_back(p);
  }
  for (const int child : node.children) collectPlacements(nodes, root, child, world, out);
}

inline std::vector<MeshPlacement> meshPlacements(const tinygltf::Model& model) {
  std::vector<MeshPlacement> out;
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const int root : model.scenes.at(model.defaultScene).nodes)
    collectPlacements(model.nodes, root, root, identity, out);
  return out;
}

}  // namespace gltftest
