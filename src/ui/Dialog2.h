#pragma once

#include <FL/Fl_Group.H>

// The JPEG quality prompt: a small window with a number field holding "95" and an "Ok"
// button. Closing the window through the window system counts as Ok.
class Dialog2 : public Fl_Group {
 public:
  Dialog2();
  // Waits, with the rest of the interface live, until Ok; returns the number typed, read as
  // a leading decimal integer (0 when there is none).
  int AskQuality();

  bool done = false;
};

// Parses like the standard decimal conversion, clamped to the range of int.
int parseQuality(const char* text);
