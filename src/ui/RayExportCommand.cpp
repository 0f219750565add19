#include "ui/RayExportCommand.h"

#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <string>

#include "draw/RayExport.h"
#include "ui/MainWindow.h"
#include "ui/ModelerView.h"

void OnSaveRayFile(Fl_Widget* widget, void*) {
  MainWindow* ui = mainWindowOf(widget);
  const char* chosen = fl_file_chooser("Save RAY File", "*.ray", nullptr, 0);
  if (!chosen) return;
  const std::string path = chosen;  // the chooser's buffer is reused by later dialogs
  if (!beginRayExport(path.c_str())) {
    fl_alert("Error opening file.");
    return;
  }
  // One ordinary draw pass; every primitive writes its group instead of drawing.
  ui->view->make_current();
  ui->view->draw();
  if (!endRayExport()) {
    if (!rayExportRefusal().empty()) {
      fl_alert("%s", rayExportRefusal().c_str());
      return;
    }
    fl_alert("Could not write the scene file\n%s\nThe disk may be full. Nothing was kept; "
             "free some space or choose another place, then save again.",
             path.c_str());
  }
}
