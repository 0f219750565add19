#pragma once

#include <FL/Fl_Value_Slider.H>

// The value slider of one control. Its value ends where the knob was released: the toolkit
// drops a motion still queued when the button comes up (a slow draw pass is enough), so
// the release position counts as the drag's last step, with the callback if it moves.
class ControlSlider : public Fl_Value_Slider {
 public:
  ControlSlider(int x, int y, int w, int h) : Fl_Value_Slider(x, y, w, h) {}
  int handle(int event) override;
};
