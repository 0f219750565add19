#include "draw/ViewPass.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/Camera.h"
#include "core/SceneText.h"
#include "draw/CameraApplyView.h"
#include "draw/DrawState.h"

namespace {

// Two directional lights fixed in world coordinates (w = 0).
struct FixedLight {
  GLenum id;
  float position[4];
  float diffuse[4];
};
const FixedLight kFixedLights[] = {
    {GL_LIGHT0, {4, 2, -4, 0}, {1, 1, 1, 1}},
    {GL_LIGHT1, {-2, 1, 5, 0}, {1, 1, 1, 1}},
};

}  // namespace

void beginViewPass(Camera& camera, int width, int height, bool setUpContext, double nearPlane,
                   double farPlane) {
  if (setUpContext) {
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_NORMALIZE);
  }

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A zero-height window has no aspect ratio: treat it as one pixel high.
  gluPerspective(30, static_cast<double>(width) / (height > 0 ? height : 1), nearPlane, farPlane);
  // The viewing transform sits on the projection, so the modelview holds world coordinates.
  applyCameraView(camera);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  for (const FixedLight& light : kFixedLights) {
    glLightfv(light.id, GL_POSITION, light.position);
    glLightfv(light.id, GL_DIFFUSE, light.diffuse);
  }

  DrawState& state = DrawState::current();
  if (state.rayFile) {
    for (const FixedLight& light : kFixedLights) {
      float attenuation[3] = {0, 0, 0};
      glGetLightfv(light.id, GL_CONSTANT_ATTENUATION, &attenuation[0]);
      glGetLightfv(light.id, GL_LINEAR_ATTENUATION, &attenuation[1]);
      glGetLightfv(light.id, GL_QUADRATIC_ATTENUATION, &attenuation[2]);
      state.writeScene(pointLightBlock(light.position, light.diffuse, attenuation));
    }
  }
}
