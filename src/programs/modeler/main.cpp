// Orvane Modeler: poses and renders the insect through its 28 controls, or the robot of a
// URDF file given as its one argument.
#include <cstdio>
#include <string>

#include "core/ExitStatus.h"
#include "ui/ModelMenuCommands.h"
#include "ui/ModelerStartup.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: orvane-modeler [MODEL.urdf]\n");
    return ExitUsage;
  }
  static ControlSpec controls[CONTROL_COUNT];  // lives for the whole run: the labels show its texts
  startModeler(controls);
  if (argc == 2) {
    const std::string error = openModelFile(argv[1]);
    if (!error.empty()) {
      std::fprintf(stderr, "orvane-modeler: %s\n", error.c_str());
      ModelerApplication::DestroyCurrent();
      return ExitInput;
    }
  }
  const int status = ModelerApplication::Current()->Run();
  ModelerApplication::DestroyCurrent();
  return status;
}
