#pragma once

#include "model/InsectControls.h"
#include "ui/ModelerApplication.h"

// Builds the modeler as the program starts it: fills the control table, initializes the
// application with the view the factory makes (the insect's by default) and primes the
// walk. Nothing is shown yet. The table must outlive the windows: the labels show its texts.
ModelerApplication* startModeler(ControlSpec (&controls)[CONTROL_COUNT],
                                 ViewFactory createView = nullptr);
