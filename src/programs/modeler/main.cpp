// Orvane Modeler: poses and renders the insect through its 28 controls.
#include "ui/ModelerStartup.h"

int main(int, char**) {
  static ControlSpec controls[CONTROL_COUNT];  // lives for the whole run: the labels show its texts
  startModeler(controls);
  const int status = ModelerApplication::Current()->Run();
  ModelerApplication::DestroyCurrent();
  return status;
}
