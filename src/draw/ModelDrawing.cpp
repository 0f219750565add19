#include "draw/ModelDrawing.h"

#include "draw/InsectDrawing.h"
#include "draw/RobotDrawing.h"
#include "draw/ViewPass.h"
#include "model/Model.h"

void drawModelPass(const Model& model, const Pose& pose, Camera& camera, int width, int height,
                   bool setUpContext) {
  beginViewPass(camera, width, height, setUpContext, model.nearPlane(), model.farPlane());
  drawModel(model, pose);
}

void drawModel(const Model& model, const Pose& pose, bool withFloor) {
  if (const RobotModel* robot = model.robot()) {
    drawRobot(*robot, pose, withFloor);
    return;
  }
  InsectDrawing drawing(pose);
  if (withFloor) {
    drawing.drawModel();
  } else {
    drawing.setUpLightsAndMaterial();
    drawing.drawInsect();
  }
}
