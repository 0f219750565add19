// Orvane Modeler: poses and renders the insect through its 28 controls.
#include "app/Controls.h"
#include "app/ModelerApplication.h"
#include "model/InsectModel.h"
#include "model/WalkState.h"

int main(int, char**) {
  ControlSpec controls[CONTROL_COUNT];  // lives for the whole run: the labels show its texts
  fillControlTable(controls);
  ModelerApplication::Current()->Initialize(createInsectModel, controls, CONTROL_COUNT);
  walkStep = 0;
  drawCounter = 1;
  const int status = ModelerApplication::Current()->Run();
  ModelerApplication::DestroyCurrent();
  return status;
}
