#pragma once

#include <vector>

#include "core/GltfScene.h"
#include "trace/Renderer.h"
#include "trace/TileLoop.h"

enum class ShadowKind { None, Hard, Soft };

// How a collected pose is traced. The defaults give the modeler's picture with hard shadows.
struct PoseTraceSettings {
  int width = 340, height = 296;  // pixels
  int samples = 1;                // samples x samples rays per pixel, stratified
  ShadowKind shadows = ShadowKind::Hard;
  double softShadowDegrees = 0;  // Soft: each light a disc of this angular diameter
  int shadowRays = 16;           // Soft: shadow rays per light and camera ray
  double aperture = 0;           // lens diameter, model units; 0 is a pinhole
  double floorReflection = 0;    // 0 to 1: how much of the scene the floor mirrors
  int threads = 1;
};

// Traces one collected frame as the modeler shows it: the camera, lights and materials the
// draw pass used, with OpenGL's lighting evaluated per pixel (see PoseTracer.cpp), the
// floor cut off by the view's far plane and a black background. Returns 8-bit RGB, rows
// bottom first, as OpenGL reads a frame back; the same bytes for any number of threads.
std::vector<unsigned char> tracePose(const ExportScene& scene, const ExportFrame& frame,
                                     const PoseTraceSettings& settings,
                                     const RenderProgress& progress = nullptr,
                                     RenderStats* stats = nullptr);
