#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "core/TriangleMesh.h"

// Triangle meshes kept in vertex and index buffers of the current OpenGL context, built
// the first time a mesh is drawn there and reused while the mesh lives: an unchanged mesh
// costs one draw call per part. Buffers of meshes that are gone are freed when the next new
// mesh is built. A change of context starts an empty cache; where the context has no buffer
// objects, meshes are drawn from their own arrays.
namespace MeshBuffers {

// Draws each part of mesh with the current material and draw mode, calling beforePart(part)
// just before it (to set its colour).
void draw(const std::shared_ptr<const TriangleMesh>& mesh,
          const std::function<void(const TriangleMesh::Part&)>& beforePart);
// Forgets every buffer, e.g. when the view gets a new context.
void clear();
// Meshes held in buffers.
std::size_t size();

}  // namespace MeshBuffers
