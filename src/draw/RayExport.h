#pragma once

// Opening, writing and closing the ray tracer scene file held by DrawState::rayFile.

// Prints the "may render differently" warning, closes a file still open, opens path
// (truncating it) and writes the header. False when no path is given or it cannot be
// opened; no file is left open then. A batch that writes many files warns once itself.
bool beginRayExport(const char* path, bool warn = true);
// Closes the open file, if any. False when a write or the close failed; the incomplete
// file has then been removed.
bool endRayExport();
// The opening of a primitive group from the current modelview matrix, and the material
// block from the DrawState. Without an open file both end the process with status -1.
void writeRayTransform();
void writeRayMaterial();
