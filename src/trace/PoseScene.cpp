#include "trace/PoseScene.h"

#include <cmath>

namespace {

// Whether the placement takes the unit shape to a solid of finite, non-zero size: one that
// does not (a control at an extreme the draw pass still accepts) is left out, as OpenGL
// draws it as nothing visible, rather than letting an infinite inverse reach a pixel.
bool traceable(const std::array<double, 12>& m, const PlacedSurface& surface) {
  for (const double v : m) {
    if (!std::isfinite(v)) return false;
  }
  for (const double v : surface.sizes) {
    if (!std::isfinite(v)) return false;
  }
  const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                     m[2] * (m[4] * m[9] - m[5] * m[8]);
  if (!(std::isfinite(det) && std::isfinite(1 / det) && det != 0)) return false;
  return surface.shape != SurfaceShape::Cylinder || surface.sizes[0] > 0;
}

SceneMaterial materialOf(const PlacedSurface& surface) {
  SceneMaterial material;
  for (int c = 0; c < 3; ++c) {
    material.diffuse[c] = surface.diffuse[c];
    material.ambient[c] = surface.emission[c];
    material.specular[c] = surface.specular;
  }
  material.shininess = surface.shininess / 128;
  return material;
}

}  // namespace

PoseScene::PoseScene(const ExportScene& scene, const ExportFrame& frame)
    : lights_(frame.lights), camera_(scene.camera) {
  for (const TextureImage& image : scene.textures) {
    const bool complete = image.width > 0 && image.height > 0 &&
                          image.texels.size() == std::size_t{3} * image.width * image.height;
    textures_.push_back(complete ? std::make_unique<MipmappedTexture>(image) : nullptr);
  }
  primitives_.reserve(frame.surfaces.size());
  const auto textureNamed = [&](const std::string& name) -> const MipmappedTexture* {
    const MipmappedTexture* texture = nullptr;
    for (std::size_t i = 0; i < scene.textures.size(); ++i) {
      if (!name.empty() && scene.textures[i].name == name) texture = textures_[i].get();
    }
    return texture;
  };
  const auto textureOf = [&](const PlacedSurface& surface) {
    return textureNamed(surface.texture);
  };
  for (const PlacedSurface& surface : frame.surfaces) {
    if (surface.shape == SurfaceShape::Mesh) {
      addMesh(surface, textureNamed);
      continue;
    }
    SceneShape shape;
    shape.kind = surface.shape;
    shape.placement = unitShapePlacement(surface);
    if (!traceable(shape.placement, surface)) continue;
    if (surface.shape == SurfaceShape::Cylinder) {
      shape.height = surface.sizes[0];
      shape.bottomRadius = surface.sizes[1];
      shape.topRadius = surface.sizes[2];
    }
    shape.material = materialOf(surface);
    primitives_.emplace_back(shape);
    surfaces_.push_back(&surface);
    textureOf_.push_back(textureOf(surface));
  }
  bvh_ = std::make_unique<Bvh>(primitives_, BvhLayout::SurfaceArea);
}

void PoseScene::addMesh(
    const PlacedSurface& surface,
    const std::function<const MipmappedTexture*(const std::string&)>& textureNamed) {
  const std::array<double, 12> placement = unitShapePlacement(surface);
  if (!surface.mesh || !traceable(placement, surface)) return;
  const TriangleMesh& mesh = *surface.mesh;
  auto& hierarchies = meshHierarchies_[&mesh];
  if (hierarchies.empty()) {
    for (const TriangleMesh::Part& part : mesh.parts) {
      hierarchies.push_back(std::make_unique<MeshBvh>(mesh, part));
    }
  }
  for (std::size_t i = 0; i < mesh.parts.size(); ++i) {
    PlacedSurface& record = meshPartSurfaces_.emplace_back(surface);
    const std::array<float, 3> diffuse = meshPartDiffuse(surface, mesh.parts[i]);
    std::copy(diffuse.begin(), diffuse.end(), record.diffuse);
    primitives_.emplace_back(placement, materialOf(record), *hierarchies[i]);
    surfaces_.push_back(&record);
    const std::shared_ptr<const TextureImage>& image = meshPartTexture(surface, mesh.parts[i]);
    textureOf_.push_back(image ? textureNamed(image->name) : nullptr);
  }
}
