#pragma once

#include <string>
#include <vector>

#include "core/Background.h"
#include "core/RenderOptions.h"
#include "draw/SceneCollector.h"
#include "trace/TileLoop.h"

class Model;
struct Pose;

// Draws a model's poses in the current OpenGL context as the modeler's view does, and
// from the same pass makes each kind of output: the picture (OpenGL's or the tracer's),
// the collected scene (glTF, tracing) and the scene file. width x height pixels.
class FrameDrawer {
 public:
  // model must outlive the drawer.
  FrameDrawer(const Model& model, int width, int height, const Background& background);

  void draw(const Pose& pose);

  // The same pass with a scene sink set: every primitive hands over its surface instead.
  // The first frame collected also sets the scene's camera.
  void collect(const Pose& pose, SceneCollector& collector);

  // The pose's picture from the chosen engine, rows bottom first: RGB, or RGBA with a
  // transparent background. progress follows a traced frame's tiles.
  std::vector<unsigned char> picture(const Pose& pose, const RenderOptions& options,
                                     const RenderProgress& progress);

  int channels() const { return background_.transparent ? 4 : 3; }

  // The same pass with the scene file open: every primitive writes its group instead.
  bool writeScene(const Pose& pose, const std::string& path, std::string& error);

 private:
  const Model& model_;
  int width_, height_;
  Background background_;
  bool firstPass_ = true;
  SceneCollector traceCollector_;
};
