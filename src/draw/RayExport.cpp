#include "draw/RayExport.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "core/Files.h"
#include "draw/DrawState.h"
#include "core/SceneText.h"

namespace {

void bailOutWithoutFile() {
  std::fprintf(stderr, "No .ray file opened for writing, bailing out.\n");
  std::exit(-1);
}

}  // namespace

bool beginRayExport(const char* path, bool warn) {
  if (warn) std::fprintf(stderr, "Warning: Ray file may render differently.\n");
  if (!path) return false;
  DrawState& state = DrawState::current();
  if (state.rayFile) endRayExport();
  std::FILE* file = std::fopen(path, "w");
  if (!file) return false;
  state.rayFile = file;
  state.rayPath = path;
  state.rayWriteFailed = false;
  state.writeScene(sceneHeader());
  return true;
}

bool endRayExport() {
  DrawState& state = DrawState::current();
  if (!state.rayFile) return true;
  const bool flushed = std::fflush(state.rayFile) == 0;
  const bool closed = std::fclose(state.rayFile) == 0;
  const bool complete = flushed && closed && !state.rayWriteFailed;
  if (!complete) removeIncompleteFile(state.rayPath);
  state.rayFile = nullptr;
  state.rayPath.clear();
  state.rayWriteFailed = false;
  return complete;
}

void writeRayTransform() {
  DrawState& state = DrawState::current();
  if (!state.rayFile) bailOutWithoutFile();
  double matrix[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
  state.writeScene(transformOpening(matrix));
}

void writeRayMaterial() {
  DrawState& state = DrawState::current();
  if (!state.rayFile) bailOutWithoutFile();
  state.writeScene(materialBlock(state.diffuse, state.ambient, state.specular, state.shininess));
}
