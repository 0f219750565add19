#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// One line of progress redrawn in place, such as
//   [############------------------] frame 12 of 30  3.1 fps  0:05 left
// The caller names what it counts (frames, tiles) and their rate. Shown only when enabled
// and the stream is a terminal, so that logs and pipes get no control characters. Calls
// come from one thread at a time.
class ProgressBar {
 public:
  ProgressBar(std::FILE* stream, bool enabled, std::string unit, std::string rateUnit);

  // done of total units finished so far.
  void update(int done, int total);
  // Ends the line the bar was drawn on, if one was.
  void finish();

 private:
  std::FILE* stream_;
  bool shown_;
  std::string unit_, rateUnit_;  // "frame" and "fps", say
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_, lastDrawn_;
};
