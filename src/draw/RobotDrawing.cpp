#include "draw/RobotDrawing.h"

#include <GL/gl.h>

#include "draw/DrawState.h"
#include "draw/Primitives.h"
#include "draw/SceneSink.h"
#include "model/RobotModel.h"

namespace {

constexpr float kDefaultGrey = 0.7f;

void setUpLightsAndMaterial() {
  glClearColor(0, 0, 0, 0);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHT1);
  glDisable(GL_LIGHT2);  // the insect's second light, left on when it was drawn before
  // The insect gives the view's second light its own colour as highlight too; for a robot
  // it has none, as in a fresh context.
  const float noHighlight[4] = {0, 0, 0, 1};
  glLightfv(GL_LIGHT1, GL_SPECULAR, noHighlight);
  glEnable(GL_DEPTH_TEST);
  const float ambient[4] = {0.35f, 0.35f, 0.35f, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  const float specular[4] = {0.3f, 0.3f, 0.3f, 1};
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 32);
}

// A mesh textured by its visual's material and given no colour shows its picture as it is.
void setColour(const UrdfVisual& visual, bool textured) {
  const float grey = textured ? 1.0f : kDefaultGrey;
  float colour[3] = {grey, grey, grey};
  if (visual.hasMaterial && visual.material.colour) {
    colour[0] = static_cast<float>(visual.material.colour->r);
    colour[1] = static_cast<float>(visual.material.colour->g);
    colour[2] = static_cast<float>(visual.material.colour->b);
  }
  // Shadowed sides keep the part's colour, dimmed by the ambient light.
  setAmbientMaterial(colour[0], colour[1], colour[2]);
  setDiffuseMaterial(colour[0], colour[1], colour[2]);
}

// The geometry centred on the current origin, as URDF places it. A mesh takes its file's
// colours where the URDF gives the visual no colour, and its file's textures where the URDF
// gives it none.
void drawGeometry(const UrdfVisual& visual, const std::shared_ptr<const TriangleMesh>& triangles,
                  const std::shared_ptr<const TextureImage>& texture) {
  const UrdfGeometry& geometry = visual.geometry;
  switch (geometry.kind) {
    case UrdfGeometry::Kind::Box:
      glTranslated(-geometry.boxSize[0] / 2, -geometry.boxSize[1] / 2, -geometry.boxSize[2] / 2);
      box(geometry.boxSize[0], geometry.boxSize[1], geometry.boxSize[2]);
      break;
    case UrdfGeometry::Kind::Cylinder:
      glTranslated(0, 0, -geometry.length / 2);
      cylinder(geometry.length, geometry.radius, geometry.radius);
      break;
    case UrdfGeometry::Kind::Sphere:
      sphere(geometry.radius);
      break;
    case UrdfGeometry::Kind::Mesh:
      glScaled(geometry.meshScale[0], geometry.meshScale[1], geometry.meshScale[2]);
      mesh(triangles, !(visual.hasMaterial && visual.material.colour), texture);
      break;
  }
}

void drawFloor(const RobotModel& robot) {
  const float noSpecular[4] = {0, 0, 0, 0};
  glMaterialfv(GL_FRONT, GL_SPECULAR, noSpecular);
  setAmbientMaterial(0.1f, 0.1f, 0.1f);
  setDiffuseMaterial(0.3f, 0.2f, 0.2f);
  const double size = 40 * robot.radius();
  const double thickness = robot.radius() / 100;
  const std::array<double, 3> centre = robot.centre();
  glPushMatrix();
  glTranslated(centre[0] - size / 2, robot.floorHeight() - thickness, centre[2] - size / 2);
  PartName part("floor");
  box(size, thickness, size);
  glPopMatrix();
}

}  // namespace

void drawRobot(const RobotModel& robot, const Pose& pose, bool withFloor) {
  setUpLightsAndMaterial();
  const std::vector<RigidTransform> frames = robot.linkFrames(pose.controls);
  const UrdfRobot& urdf = robot.urdf();
  for (std::size_t link = 0; link < frames.size(); ++link) {
    PartName linkPart(urdf.links[link].name);
    double linkMatrix[16];
    frames[link].toColumnMajor(linkMatrix);
    sendLinkToSceneSink(urdf.links[link].name, linkMatrix);
    const std::vector<UrdfVisual>& visuals = urdf.links[link].visuals;
    for (std::size_t i = 0; i < visuals.size(); ++i) {
      PartName visualPart("visual." + std::to_string(i + 1));
      double matrix[16];
      RobotModel::visualFrame(frames[link], visuals[i]).toColumnMajor(matrix);
      const int at = static_cast<int>(i);
      const std::shared_ptr<const TextureImage>& texture = robot.texture(static_cast<int>(link), at);
      const std::shared_ptr<const TriangleMesh>& triangles = robot.mesh(static_cast<int>(link), at);
      setColour(visuals[i], texture && triangles && triangles->hasTexCoords());
      glPushMatrix();
      glMultMatrixd(matrix);
      drawGeometry(visuals[i], triangles, texture);
      glPopMatrix();
    }
  }
  sendLinkEndToSceneSink();
  if (withFloor) drawFloor(robot);
}
