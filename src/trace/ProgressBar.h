#pragma once

#include <cstdio>

// A one-line progress bar redrawn in place on a terminal; silent when the stream is not
// a terminal, so that logs and pipes get no control characters.
class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* stream);

  void update(int done, int total);
  // Ends the line the bar was drawn on, if one was.
  void finish();

 private:
  std::FILE* stream_;
  bool shown_;
  int lastPercent_ = -1;
};
