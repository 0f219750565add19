#include "ui/ViewMenuCommands.h"

#include "draw/DrawState.h"
#include "ui/MainWindow.h"
#include "ui/ModelerView.h"

namespace {
void redrawView(Fl_Widget* widget) { mainWindowOf(widget)->view->redraw(); }
}  // namespace

void OnNormal(Fl_Widget* widget, void*) {
  selectDrawMode(Normal);
  redrawView(widget);
}

void OnFlatShaded(Fl_Widget* widget, void*) {
  selectDrawMode(FlatShaded);
  redrawView(widget);
}

void OnWireframe(Fl_Widget* widget, void*) {
  selectDrawMode(Wireframe);
  redrawView(widget);
}

void OnHighQuality(Fl_Widget* widget, void*) {
  selectQuality(High);
  redrawView(widget);
}

void OnMediumQuality(Fl_Widget* widget, void*) {
  selectQuality(Medium);
  redrawView(widget);
}

void OnLowQuality(Fl_Widget* widget, void*) {
  selectQuality(Low);
  redrawView(widget);
}

void OnPoorQuality(Fl_Widget* widget, void*) {
  selectQuality(Poor);
  redrawView(widget);
}
