#pragma once

#include <string>

// Short names of the controls for the command line ("wave", "light1-red", ...), one per
// control index, and the lookup that also takes a control's label in any letter case.
const char* controlShortName(int index);

// The control index for a label ("Tail Up", any case) or short name ("tail-up"), or -1.
int findControl(const std::string& name);
