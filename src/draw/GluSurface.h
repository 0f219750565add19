#pragma once

#include "draw/GeometryCache.h"

// Sends one curved surface to OpenGL through a fresh GLU quadric (filled, smooth normals,
// texture coordinates), as the straightforward draw path does: a sphere of radius a, a
// cylinder side from radius a to radius b over height c, or a disk of radius a facing -z
// (inside) or +z (outside); n slices and n stacks or rings.
void drawGluSurface(GeometryCache::Surface surface, double a, double b, double c, int n);
