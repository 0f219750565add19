/*
 * Asks for a JPEG quality by running a nested event loop until the Ok button or the window's close
 * request sets a shared flag, then turns the field's text into an int.
 */
#include "ui/Dialog2.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Window.H>

#include <climits>
#include <cstdlib>

namespace {
void OnQualityOk(Fl_Widget*, void* data) { static_cast<Dialog2*>(data)->done = true; }
}  // namespace

Dialog2::Dialog2() : Fl_Group(0, 0, 0, 0, "ok") {}

int Dialog2::AskQuality() {
  done = false;
  Fl_Window window(200, 100, "Enter JPEG quality setting");  // deletes its widgets on return
  Fl_Int_Input* input = new Fl_Int_Input(85, 30, 30, 20);
  input->value("95");
  Fl_Button* ok = new Fl_Button(75, 60, 50, 20, "Ok");
  ok->callback(OnQualityOk, this);
  window.end();
  window.callback(OnQualityOk, this);  // the window system's close request, and Escape
  window.show();
  while (!done) Fl::wait();
  end();
  // The field dies with the window on return, so its text is parsed first.
  return parseQuality(input->value());
}

int parseQuality(const char* text) {
  // Where long has 64 bits, "3000000000" passes strtol unchanged and is cut to INT_MAX below; a
  // 32-bit long is already clamped by strtol.
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
