// Timeline > Show Timeline, Open Animation File and Save Animation File.
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/AnimationFile.h"
#include "ui/MainWindow.h"
#include "ui/TimelineWindow.h"

void MainWindow::ShowTimeline() { timeline->show(); }

void MainWindow::SaveAnimationFile() {
  const char* chosen = fl_file_chooser("Save .anim File", "*.anim", nullptr, 0);
  if (!chosen) return;
  const std::string path = chosen;
  // The old file is replaced only once the new one is written whole.
  std::string error;
  if (!saveAnimationFile(path, timeline->animation(), &error)) {
    fl_alert("Save failed!\n%s", error.c_str());
  }
}

void MainWindow::OpenAnimationFile() {
  const char* chosen = fl_file_chooser("Open .anim File", "*.anim", nullptr, 0);
  if (!chosen) return;
  const std::string path = chosen;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "Error: couldn't read animation file %s\n", path.c_str());
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const AnimationReadResult read = readAnimationText(text.str(), path);
  // A faulty file changes nothing: the animation in memory stays as it was.
  if (!read.error.empty()) {
    fl_alert("%s\nCorrect that line and open the file again.", read.error.c_str());
    return;
  }
  timeline->setAnimation(read.animation);
  timeline->show();
}
