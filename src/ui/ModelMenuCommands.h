#pragma once

#include <string>
#include <vector>

class Fl_Widget;

// Model > Open Model File and Model > Insect.
void OnOpenModelFile(Fl_Widget* widget, void* data);
void OnInsectModel(Fl_Widget* widget, void* data);

// Reads the URDF file and makes its robot the current model. On failure the model stays as
// it was and the reason comes back (one line naming the file); "" on success.
std::string openModelFile(const std::string& path);

// The folders of ORVANE_PACKAGE_PATH (colon-separated), searched for package:// meshes
// before ROS_PACKAGE_PATH: the modeler's --package-path.
std::vector<std::string> packagePathsFromEnvironment();
