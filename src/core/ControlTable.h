#pragma once

#include <string>
#include <vector>

#include "core/ModelControlSpec.h"

// A model's controls in their order: the Controls list, the slider column, the control
// lines of position files and the first channels of animation files.
using ControlTable = std::vector<ModelControlSpec>;

// The index of the control with this short name, or this label in any letter case; -1.
int findControl(const ControlTable& table, const std::string& name);
