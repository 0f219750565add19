// The camera's one OpenGL operation, kept apart from its arithmetic.
#include <GL/gl.h>

#include "draw/DrawState.h"
#include "core/SceneText.h"
#include "core/Camera.h"

void Camera::applyView() {
  if (dirty) updateEyeAndUp();
  DrawState& state = DrawState::current();
  if (state.rayFile) state.writeScene(cameraBlock(eye, lookAt));

  // Multiplies onto whichever matrix is current: the view keeps it on the projection.
  double rotation[16];
  viewingRotation(rotation);
  glMultMatrixd(rotation);
  glTranslated(-eye.x, -eye.y, -eye.z);
}
