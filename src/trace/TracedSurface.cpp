#include "trace/TracedSurface.h"

#include <cmath>

SceneMaterial tracedMaterial(const PlacedSurface& surface) {
  SceneMaterial material;
  for (int c = 0; c < 3; ++c) {
    material.diffuse[c] = surface.diffuse[c];
    material.ambient[c] = surface.emission[c];
    material.specular[c] = surface.specular;
  }
  material.shininess = surface.shininess / 128;
  return material;
}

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

std::optional<SceneShape> tracedShape(const PlacedSurface& surface) {
  if (surface.shape == SurfaceShape::Mesh) return std::nullopt;
  SceneShape shape;
  shape.kind = surface.shape;
  shape.placement = unitShapePlacement(surface);
  if (!traceable(shape.placement, surface)) return std::nullopt;
  if (surface.shape == SurfaceShape::Cylinder) {
    shape.height = surface.sizes[0];
    shape.bottomRadius = surface.sizes[1];
    shape.topRadius = surface.sizes[2];
  }
  shape.material = tracedMaterial(surface);
  return shape;
}
