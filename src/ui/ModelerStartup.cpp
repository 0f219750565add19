/*
 * Fills the control table before the application is initialized with it, then sets the walk's two
 * counters to their starting values.
 */
#include "ui/ModelerStartup.h"

#include "model/WalkState.h"
#include "ui/InsectModel.h"

ModelerApplication* startModeler(ControlSpec (&controls)[CONTROL_COUNT], ViewFactory createView) {
  fillControlTable(controls);
  ModelerApplication* app = ModelerApplication::Current();
  app->Initialize(createView ? createView : createInsectModel, controls, CONTROL_COUNT);
  walkStep = 0;
  drawCounter = 1;
  return app;
}
