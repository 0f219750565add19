#pragma once

#include <functional>

// Called after each finished tile with the tiles done so far and the total; from any of
// the rendering threads, one call at a time.
using RenderProgress = std::function<void(int done, int total)>;

// The pixels x0 <= x < x1, y0 <= y < y1 of one tile; returns the rays it cast.
using TileWork = std::function<long long(int x0, int y0, int x1, int y1)>;

// Runs work over a width x height picture cut into square tiles, which the threads take in
// turn. Returns the rays cast by all tiles.
long long forEachTile(int width, int height, int threads, const TileWork& work,
                      const RenderProgress& progress);
