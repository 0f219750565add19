#pragma once

#include "core/Background.h"

// How orvane-render's tracer pictures a collected pose. The defaults give the modeler's
// picture, finished: smooth curves and hard shadows.

enum class ShadowKind { None, Hard, Soft };

struct PoseTraceSettings {
  int width = 340, height = 296;  // pixels
  int samples = 1;                // samples x samples rays per pixel, stratified
  ShadowKind shadows = ShadowKind::Hard;
  double softShadowDegrees = 0;  // Soft: each light a disc of this angular diameter
  int shadowRays = 16;           // Soft: shadow rays per light and camera ray
  double aperture = 0;           // lens diameter, model units; 0 is a pinhole
  double floorReflection = 0;    // 0 to 1: how much of the scene the floor mirrors
  int threads = 1;
  Background background;  // what rays that meet nothing see; transparent adds coverage alpha
};
