#pragma once

#include <string>
#include <vector>

#include "core/PlacedSurface.h"

// What one or more draw passes describe, gathered for a glTF file: each primitive's surface,
// placement and material as the drawing used them, the lights in force, the camera and the
// texture images. World coordinates: right-handed, +Y up, the model's units.

// A light as OpenGL held it: position in world coordinates, w = 0 for a directional light
// shining from (x, y, z) toward the origin; diffuse and specular colours.
struct LightSource {
  float position[4];
  float colour[3];
  float specular[3] = {0, 0, 0};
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
  std::string animationName = "walk";  // what a viewer names the frames' animation
};
