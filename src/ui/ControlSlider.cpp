#include "ui/ControlSlider.h"

int ControlSlider::handle(int event) {
  if (event == FL_RELEASE) Fl_Value_Slider::handle(FL_DRAG);
  return Fl_Value_Slider::handle(event);
}
