#pragma once

#include <string>
#include <vector>

#include "core/GltfScene.h"
#include "draw/SceneSink.h"

// Gathers draw passes into an ExportScene, one frame per pass, for the glTF writer and the
// tracer.
class SceneCollector : public SceneSink {
 public:
  // Starts the next frame; the passes that follow add to it.
  void beginFrame();

  void addSurface(const PlacedSurface& surface) override;
  void textureLoaded(const std::string& fileName, int width, int height) override;
  const std::string& currentTexture() const override { return texture; }
  bool wantsLights() const override;
  void setLights(const std::vector<LightSource>& lights) override;
  void beginLink(const std::string& name, const double matrix[16]) override;
  void endLink() override { link = -1; }

  ExportScene scene;

 private:
  std::string texture;
  bool lightsRead = false;
  int link = -1;  // of the current frame, where its surfaces go
};
