#pragma once

#include "core/Pose.h"

// The insect and its floor drawn from a pose: the model's lights and material, a head with
// antennae and eyes, a chain of segments with four legs each, a tail piece, and the floor
// slab. It follows a base view pass (beginViewPass) and draws through the primitives, so
// the same pass yields a picture or, with a scene file open, the scene. The insect faces
// +z: the head sits at its local origin and the segments follow toward -z.
class InsectDrawing {
 public:
  explicit InsectDrawing(const Pose& pose) : pose(pose) {}

  // The whole model after the base pass: setUpLightsAndMaterial, drawInsect, drawFloor.
  void drawModel();

  void setUpLightsAndMaterial();
  void drawInsect();
  void drawSegmentBody();
  void drawSegmentJoint();
  void drawLeg();
  void drawAntenna();
  void drawEye();
  // swing and lift in degrees
  void drawSegmentLegs(double swing, double lift);
  void loadTexture(const char* fileName, int texWidth, int texHeight);
  // A slab whose top lies at y = -0.81 and a sphere on its corner, without a highlight;
  // it does not follow the insect's position.
  void drawFloor();

 private:
  const Pose& pose;
};
