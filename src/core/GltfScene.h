#pragma once

#include <string>
#include <vector>

// What one or more draw passes describe, gathered for a glTF file: each primitive's surface,
// placement and material as the drawing used them, the lights in force, the camera and the
// texture images. World coordinates: right-handed, +Y up, the model's units.

enum class SurfaceShape { Sphere, Box, Cylinder };

// One primitive call of a pass.
struct PlacedSurface {
  SurfaceShape shape = SurfaceShape::Sphere;
  // Sphere: radius. Box: sizeX, sizeY, sizeZ. Cylinder: height, bottomRadius, topRadius.
  double sizes[3] = {0, 0, 0};
  int slices = 0;       // subdivisions of a curved surface at the pass's quality
  double matrix[16];    // the modelview matrix, OpenGL's column-major order: world coordinates
  float diffuse[3];     // the current diffuse colour
  float emission[3];    // ambient material times the ambient light the pass lit with
  float specular;       // specular reflectance (the grey level OpenGL lit with)
  float shininess;      // OpenGL's specular exponent, 0 to 128
  std::string texture;  // the texture file in force, "" when texturing is off
  std::string name;     // the part it draws, unique in its frame: "head", "segment.03.joint"
};

// A light as OpenGL held it: position in world coordinates, w = 0 for a directional light
// shining from (x, y, z) toward the origin; diffuse colour.
struct LightSource {
  float position[4];
  float colour[3];
};

struct ExportFrame {
  std::vector<PlacedSurface> surfaces;  // in drawing order
  std::vector<LightSource> lights;      // the enabled lights, by OpenGL light number
};

struct ExportCamera {
  double eye[3] = {0, 0, 0};
  double lookAt[3] = {0, 0, -1};
  double up[3] = {0, 1, 0};
  double aspectRatio = 1;   // width / height of the picture
  double yfovDegrees = 30;  // vertical field of view
  double znear = 1, zfar = 100;
};

// Raw RGB texels, width x height, row 0 first (texture coordinate t = 0).
struct TextureImage {
  std::string name;
  int width = 0, height = 0;
  std::vector<unsigned char> texels;
};

// One frame is a still scene; several are a walk, played one frame per secondsPerFrame.
struct ExportScene {
  std::vector<ExportFrame> frames;
  ExportCamera camera;
  std::vector<TextureImage> textures;
  double secondsPerFrame = 0.025;  // the modeler's redraw timer while animating
};
