#pragma once

#include <vector>


// The vertices GLU's quadrics send for a surface (filled, smooth normals, texture
// coordinates), computed with the same float arithmetic so that every value is
// bit-identical, and the triangles the rasteriser cuts them into.
namespace SurfaceMesh {

// The GLU quadric surfaces a primitive is drawn with.
enum class Surface { Sphere, CylinderSide, DiskInside, DiskOutside };

struct Vertex {
  float normal[3];
  float texCoord[2];
  float position[3];
};

enum class StripKind { QuadStrip, TriangleFan };

struct Strip {
  StripKind kind;
  std::vector<Vertex> vertices;
};

// What gluSphere(a, n, n), gluCylinder(a, b, c, n, n) or gluDisk(0, a, n, n) (normals
// towards -z for DiskInside) send, strip by strip in their order.
std::vector<Strip> gluStrips(Surface surface, double a, double b, double c,
                             int slices);

// The strips as a triangle list, three vertices per triangle, in the order and vertex
// order Mesa's llvmpipe rasterises a quad strip or fan when the last vertex provokes.
// Triangles with two equal positions cover no pixel and are left out.
std::vector<Vertex> fillTriangles(const std::vector<Strip>& strips);

}  // namespace SurfaceMesh
