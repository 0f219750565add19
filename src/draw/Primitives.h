#pragma once

#include <memory>

struct TextureImage;
struct TriangleMesh;

// The model's three solids and triangle meshes. Each applies the draw mode, then either draws at the current
// origin with the quality's tessellation or, while DrawState's scene sink is set (the scene
// file's writer or a collector), hands the sink its surface.
// Lengths are in the frame of the current modelview matrix.

// Centred on the origin, poles on the z axis.
void sphere(double radius);
// From the origin to (sizeX, sizeY, sizeZ): a corner, not the centre, at the origin.
void box(double sizeX, double sizeY, double sizeZ);
// Along +z from z = 0 to z = height; a radius of 0 gives a pointed end without a cap.
void cylinder(double height, double bottomRadius, double topRadius);
// The mesh's triangles in the current frame (scale it with the modelview matrix). Every
// part takes the current material, or, with meshColours, a part with a colour of its own
// (the mesh file's material) takes that one. Parts are textured, where the mesh has texture
// coordinates, with texture, or else with their own material's picture. Drawn from buffers
// kept per mesh and context (see MeshBuffers), the same at every quality.
void mesh(const std::shared_ptr<const TriangleMesh>& triangles, bool meshColours,
          const std::shared_ptr<const TextureImage>& texture = nullptr);
