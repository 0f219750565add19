#pragma once

#include "core/Vector3.h"

// What the user controls of the camera; position files store it in this order.
struct CameraPose {
  float elevation = 0.2f;           // radians, about X
  float azimuth = 3.14159265f;      // radians, about Y
  float dolly = -20.0f;             // signed offset along the view axis, world units
  float twist = 0.0f;               // stored and restored only
  Vector3 lookAt;                   // world coordinates
};

enum class CameraAction { None = 0, Pan = 1, Rotate = 2, Dolly = 3 };

// An orbiting camera: the eye sits at distance |dolly| from the look-at point, placed by
// elevation and azimuth. Mouse positions are window pixels, y growing downward.
class Camera {
 public:
  Camera();

  CameraPose pose() const;
  void setPose(const CameraPose& pose);

  void beginDrag(CameraAction action, int x, int y);
  void dragTo(int x, int y);
  // The release position is the drag's last step: the toolkit drops a motion still queued
  // when the button comes up, so without it a drag stops short of where the mouse was let go.
  void endDrag(int x, int y);

  // Brings eye and up up to date; the drawing applies the view (draw/CameraApplyView.h).
  void updateEyeAndUp();

  // The rotation part of the viewing transform, as OpenGL's column-major array; followed
  // by a translation by -eye it is what gluLookAt(eye, lookAt, up) multiplies by. Uses eye
  // and up as they stand.
  void viewingRotation(double out[16]) const;
  // Unit vector with eye = lookAt + dolly * orbitAxis(). When the eye sits on the look-at
  // point (dolly 0) it still gives the view and the pan frame their direction.
  Vector3 orbitAxis() const;

  float elevation, azimuth, dolly, twist;
  Vector3 lookAt;
  Vector3 eye;
  Vector3 up;
  bool dirty = true;
  // Pan and dolly drags move this many times the insect's world units a pixel, so that a
  // pixel moves a model of any size as far across the picture.
  float dragScale = 1;
  float lastMouseX = 0, lastMouseY = 0;
  CameraAction action = CameraAction::None;

 private:
  void wrapElevation();
};
