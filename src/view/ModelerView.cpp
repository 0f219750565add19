/*
 * Shows a scene in an FLTK OpenGL window: mouse events steer the camera it owns, and each redraw
 * sets up projection, camera and lights. handle() changes only the camera and requests a redraw;
 * draw() then applies the camera. While a ray file is set, draw() also writes both lights to the
 * scene.
 */
#include "view/ModelerView.h"

#include <FL/Fl.H>
#include <GL/gl.h>
#include <GL/glu.h>

#include "draw/DrawState.h"
#include "draw/GeometryCache.h"
#include "draw/SceneText.h"
#include "view/Camera.h"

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

ModelerView::ModelerView(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label), camera(new Camera()) {}

ModelerView::~ModelerView() { delete camera; }

int ModelerView::handle(int event) {
  const int x = Fl::event_x(), y = Fl::event_y();
  const int button = Fl::event_button();
  switch (event) {
    case FL_PUSH:
      if (button == FL_LEFT_MOUSE) camera->beginDrag(CameraAction::Rotate, x, y);
      if (button == FL_MIDDLE_MOUSE) camera->beginDrag(CameraAction::Pan, x, y);
      if (button == FL_RIGHT_MOUSE) camera->beginDrag(CameraAction::Dolly, x, y);
      redraw();
      // Returning 1 for a push tells FLTK to send the following drag and release events to this
      // widget.
      return 1;
    case FL_RELEASE:
      if (button >= FL_LEFT_MOUSE && button <= FL_RIGHT_MOUSE) camera->endDrag();
      redraw();
      return 1;
    case FL_DRAG:
      camera->dragTo(x, y);
      redraw();
      return 1;
    default:
      return 0;
  }
}

void ModelerView::draw() {
  if (!context_valid()) GeometryCache::clear();  // a new context has none of the old lists
  // valid() is also false after a resize, so these settings may be made again, which changes
  // nothing.
  if (!valid()) {
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_NORMALIZE);
  }

  glViewport(0, 0, w(), h());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A zero-height window has no aspect ratio: treat it as one pixel high.
  gluPerspective(30, static_cast<double>(w()) / (h() > 0 ? h() : 1), 1, 100);
  // The viewing transform sits on the projection, so the modelview holds world coordinates.
  camera->applyView();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  for (const FixedLight& light : kFixedLights) {
    // OpenGL transforms the position by the current modelview, so the identity must be loaded
    // first for it to stay in world coordinates.
    glLightfv(light.id, GL_POSITION, light.position);
    glLightfv(light.id, GL_DIFFUSE, light.diffuse);
  }

  DrawState& state = DrawState::current();
  if (state.rayFile) {
    for (const FixedLight& light : kFixedLights) {
      float attenuation[3] = {0, 0, 0};
      // Each query returns one float, so together they fill constant, linear and quadratic in that
      // order, as OpenGL holds them now.
      glGetLightfv(light.id, GL_CONSTANT_ATTENUATION, &attenuation[0]);
      glGetLightfv(light.id, GL_LINEAR_ATTENUATION, &attenuation[1]);
      glGetLightfv(light.id, GL_QUADRATIC_ATTENUATION, &attenuation[2]);
      state.writeScene(pointLightBlock(light.position, light.diffuse, attenuation));
    }
  }
}
