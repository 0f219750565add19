#pragma once

#include <string>

#include "core/GltfScene.h"

// A gathered scene as a glTF 2.0 document: the JSON text and its binary buffer.
//
// One mesh geometry per distinct surface (shape, sizes, subdivisions) holding exactly the
// triangles, normals and texture coordinates the drawing uses (core/SurfaceMesh); a mesh per
// geometry and material shares those accessors. One node per primitive carrying its placement
// (split in two where it has shear, see core/GltfTransform.h). Several frames become one
// animation sampled per frame with STEP interpolation, as the modeler shows the walk.
struct GltfFiles {
  std::string json;
  std::string binary;
};

// bufferUri: the .bin file's name for a .gltf, "" for a .glb whose buffer is its own chunk.
// False with a reason when the scene cannot be written: no frame, frames whose parts differ,
// or a number that is not finite.
bool buildGltfFiles(const ExportScene& scene, const std::string& bufferUri, GltfFiles& files,
                    std::string& error);

// The binary container: header, JSON chunk (padded with spaces), BIN chunk (padded with 0).
std::string glbBytes(const GltfFiles& files);

// glTF's roughness for an OpenGL specular exponent: the Blinn-Phong lobe of exponent n
// matches a microfacet distribution of width alpha = sqrt(2 / (n + 2)), and glTF's roughness
// is sqrt(alpha). 0 gives 1 (matte); 25 gives 0.52; 128 gives 0.35.
double roughnessForShininess(double exponent);

// An OpenGL colour (display values, lit without gamma) as glTF's linear colour, so that a
// surface facing a white light shows the modeler's colour on screen.
double linearFromDisplay(double value);

// A path's last part as a relative URI reference: unreserved characters kept, every other
// byte percent-encoded, so a name with spaces, '%' or '#' still names the file.
std::string uriForFileName(const std::string& path);
