#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TextureImage.h"

// A triangle mesh as read from a file, flattened into one frame: the file's node transforms,
// unit and up axis already applied, so its coordinates are the model's (metres, +Z up as the
// robot's link frames are). Pure data: the loader fills it, the drawing, the glTF writer
// and the tracer read it.
struct TriangleMesh {
  // A run of triangles sharing one material: indices[firstIndex, firstIndex + indexCount).
  struct Part {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;  // a multiple of 3
    std::optional<std::array<float, 4>> colour;  // the file's diffuse rgba, 0 to 1
    std::string texture;  // the file's texture, an absolute path, "" for none
    std::shared_ptr<const TextureImage> image;  // its texels, null until read or unreadable
  };

  std::vector<float> positions;  // x, y, z per vertex
  std::vector<float> normals;    // unit x, y, z per vertex
  // s, t per vertex, or empty when the file has none; t = 0 at the picture's top row, as
  // TextureImage holds it (files count from the bottom row: the loader turns them over).
  std::vector<float> texCoords;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
  std::vector<Part> parts;
  std::array<float, 3> low{0, 0, 0}, high{0, 0, 0};  // bounds of the positions
  std::string source;  // the file it was read from, for names and messages

  std::size_t vertexCount() const { return positions.size() / 3; }
  std::size_t triangleCount() const { return indices.size() / 3; }
  bool hasTexCoords() const { return !texCoords.empty(); }
};
