#pragma once

#include <cstddef>
#include <functional>

#include "core/SurfaceMesh.h"

// Curved surfaces built once per OpenGL context and replayed from display lists. A surface
// is known by its kind, its sizes and its subdivision count; the list holds exactly the
// vertices that building it afresh would send. Lists belong to the context current when
// they were built: a change of context starts an empty cache.
namespace GeometryCache {

using Surface = SurfaceMesh::Surface;

// The most surfaces kept. A model using more distinct sizes than this (the insect uses
// about forty) clears the cache when it is full and rebuilds what it draws next, so memory
// stays bounded and drawing stays correct, only slower.
constexpr std::size_t kCapacity = 1024;

// Draws the surface from its list, building the list with build() the first time. A
// surface is kept once for filled drawing and once for outlines (filled says which), as
// the two may be built differently.
void draw(Surface surface, double a, double b, double c, int slices, bool filled,
          const std::function<void()>& build);
// Forgets every list, e.g. when the view gets a new context.
void clear();
std::size_t size();

}  // namespace GeometryCache
