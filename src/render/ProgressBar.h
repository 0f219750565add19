#pragma once

#include <chrono>
#include <cstdio>

// A one-line progress bar on standard error, redrawn in place: frame k of N, frames per
// second and the time left. Silent unless enabled (a terminal, and no --quiet).
class ProgressBar {
 public:
  ProgressBar(bool enabled, int total);
  void update(int done);
  void finish();

 private:
  bool enabled;
  int total;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point lastDrawn;
};
