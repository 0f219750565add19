#pragma once

#include <FL/Fl_Widget.H>

#include <vector>

#include "ui/TimeAxis.h"

// A ruler over an animation's duration with the playhead's cursor: a press or a drag puts
// the cursor under the mouse, snapped to the nearest frame, and calls the callback
// (scrubbing). Key times show as marks under the ticks.
class TimeRuler : public Fl_Widget {
 public:
  TimeRuler(int x, int y, int w, int h);

  void setScale(double duration, double fps);
  void setCursor(double t);  // seconds; redraws when it moves
  double cursor() const { return cursor_; }
  void setKeyTimes(std::vector<double> times);

  TimeAxis axis() const { return timeAxisFor(x(), w(), duration_); }

  void draw() override;
  int handle(int event) override;

 private:
  void scrubTo(int mouseX);

  double duration_ = 4, fps_ = 40;
  double cursor_ = 0;
  std::vector<double> keyTimes_;
};
