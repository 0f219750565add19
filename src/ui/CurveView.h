#pragma once

#include <FL/Fl_Widget.H>

#include <vector>

#include "core/Animation.h"
#include "ui/TimeAxis.h"

// The curves of the selected controls over the animation's duration, each in its own
// colour with its name at the top left, each key a dot, the playhead a red line. Each curve is
// scaled to its control's range (low at the bottom, high at the top). Dragging a dot moves its key
// by the mouse's motion in time (snapped to frames) and value (within the range), then calls the
// callback; a curve keeps its keys in order, so a key stops just short of its neighbours.
class CurveView : public Fl_Widget {
 public:
  struct Shown {
    int channel;
    double low, high;   // the control's range, bottom to top
    const char* label;  // named in the curve's colour at the top left; borrowed
  };

  // Borrows the animation: it must outlive the view.
  CurveView(int x, int y, int w, int h, Animation& animation);

  void show(std::vector<Shown> curves);
  void setCursor(double t);

  TimeAxis axis() const;
  // Screen y of a value on a shown curve, and back (clamped to the range).
  int yAt(const Shown& curve, double value) const;
  double valueAt(const Shown& curve, int y) const;

  void draw() override;
  int handle(int event) override;

 private:
  struct Grab {
    int curve = -1;  // index into shown_, -1 when no dot is held
    int key = -1;
    int pressX = 0, pressY = 0;  // where the mouse took the dot
    double time = 0, value = 0;  // the key when it was taken
  };
  Grab dotUnder(int x, int y) const;
  void dragTo(int x, int y);

  Animation& animation_;
  std::vector<Shown> shown_;
  double cursor_ = 0;
  Grab held_;
};
