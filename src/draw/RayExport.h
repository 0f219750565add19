#pragma once

#include <string>

#include "core/PlacedSurface.h"

// Opening, writing and closing the ray tracer scene file held by DrawState::rayFile. While
// it is open, its writer is the draw state's scene sink: each primitive hands it its
// surface and it writes the surface's group.

// Prints the "may render differently" warning, closes a file still open, opens path
// (truncating it) and writes the header. False when no path is given or it cannot be
// opened; no file is left open then. A batch that writes many files warns once itself.
bool beginRayExport(const char* path, bool warn = true);
// Closes the open file, if any. False when a write or the close failed or the pass drew a
// mesh, which the file cannot hold (see rayExportRefusal); the incomplete file has then
// been removed.
bool endRayExport();
// Why the last export was refused although the file could be written: a one-line message
// naming the first mesh the pass drew; "" when it drew none.
const std::string& rayExportRefusal();
// The surface's group: transform, shape and material. Without an open file it ends the
// process with status -1. A mesh writes nothing and refuses the export.
void writeRayGroup(const PlacedSurface& surface);
