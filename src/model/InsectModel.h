#pragma once

#include "view/ModelerView.h"

// The insect: a head with antennae and eyes, a chain of segments with four legs each and
// a tail piece, above a floor slab. Every draw pass reads the controls, sets the model's
// lights and material, draws the insect and the floor, and steps the walk while animating.
// The insect faces +z: the head sits at its local origin, the segments follow toward -z.
class InsectModel : public ModelerView {
 public:
  using ModelerView::ModelerView;

  void draw() override;

  virtual void drawInsect();
  virtual void drawSegmentBody();
  virtual void drawSegmentJoint();
  virtual void drawLeg();
  virtual void drawAntenna();
  virtual void drawEye();
  virtual void setWalkStep(int stepNumber);
  // swing and lift in degrees
  virtual void drawSegmentLegs(double swing, double lift);
  virtual void loadTexture(const char* fileName, int texWidth, int texHeight);

  bool animating;  // the application's flag, copied at the start of each pass
};

// The ViewFactory of the insect.
ModelerView* createInsectModel(int x, int y, int w, int h, const char* label);
