/*
 * Reduces a surface's shape, sizes and matrix to one affine map, and settles the colour and
 * picture of a mesh part, where the surface's settings and the part's own can compete.
 */
#include "core/PlacedSurface.h"

std::array<double, 12> unitShapePlacement(const PlacedSurface& surface) {
  double scale[3] = {1, 1, 1}, offset[3] = {0, 0, 0};
  switch (surface.shape) {
    case SurfaceShape::Sphere:
      scale[0] = scale[1] = scale[2] = surface.sizes[0];
      break;
    case SurfaceShape::Box:
      for (int i = 0; i < 3; ++i) {
        scale[i] = surface.sizes[i];
        // The unit cube is centred but the box starts at its corner: for size 2, -0.5..0.5 scales
        // to -1..1 and the offset 1 moves it to 0..2.
        offset[i] = 0.5 * surface.sizes[i];
      }
      break;
    case SurfaceShape::Cylinder:
    case SurfaceShape::Mesh:
      break;
  }
  // Row r of the column-major matrix holds values r, r + 4, r + 8 and r + 12.
  const double* m = surface.matrix;
  std::array<double, 12> placement{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      placement[4 * row + column] = m[row + 4 * column] * scale[column];
    }
    // The offset is already in scaled units, so it goes through the matrix's own columns, not the
    // scaled ones.
    placement[4 * row + 3] =
        m[row + 12] + m[row] * offset[0] + m[row + 4] * offset[1] + m[row + 8] * offset[2];
  }
  return placement;
}

std::array<float, 3> meshPartDiffuse(const PlacedSurface& surface, const TriangleMesh::Part& part) {
  if (surface.meshColours && part.colour) return {(*part.colour)[0], (*part.colour)[1], (*part.colour)[2]};
  return {surface.diffuse[0], surface.diffuse[1], surface.diffuse[2]};
}

const std::shared_ptr<const TextureImage>& meshPartTexture(
    const std::shared_ptr<const TextureImage>& visualTexture, const TriangleMesh& mesh,
    const TriangleMesh::Part& part) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::shared_ptr<const TextureImage> kNone;
  if (!mesh.hasTexCoords()) return kNone;
  return visualTexture ? visualTexture : part.image;
}

const std::shared_ptr<const TextureImage>& meshPartTexture(const PlacedSurface& surface,
                                                           const TriangleMesh::Part& part) {
  // The mesh is dereferenced unchecked, so call this only for a surface that has one.
  return meshPartTexture(surface.meshTexture, *surface.mesh, part);
}
