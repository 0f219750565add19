/*
 * Draws a text bar that is rewritten only when the whole percentage changes.
 */
#include "trace/ProgressBar.h"

#include <unistd.h>

#include <string>

ProgressBar::ProgressBar(std::FILE* stream)
    : stream_(stream), shown_(isatty(fileno(stream)) == 1) {}

void ProgressBar::update(int done, int total) {
  if (!shown_ || total <= 0) return;
  // Multiplying as long long keeps a large done from overflowing; 1 of 3 gives 33 percent, so 13
  // hashes and 27 dots.
  const int percent = static_cast<int>(100LL * done / total);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  constexpr int kWidth = 40;
  const int filled = kWidth * percent / 100;
  const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
  std::fprintf(stream_, "\rtracing [%s] %3d%%", bar.c_str(), percent);
  std::fflush(stream_);
}

void ProgressBar::finish() {
  if (shown_ && lastPercent_ >= 0) std::fputc('\n', stream_);
}
