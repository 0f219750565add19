/*
 * Redraws one terminal line with a bar, a count, the average rate since construction and the time
 * left at that rate. update drops calls that come too soon after the last drawing, and finish ends
 * the line only if update ever drew.
 */
#include "core/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, std::string unit, std::string rateUnit)
    : stream_(stream),
      shown_(enabled && isatty(fileno(stream)) == 1),
      unit_(std::move(unit)),
      rateUnit_(std::move(rateUnit)),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

void ProgressBar::update(int done, int total) {
  if (!shown_ || total <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  // Ten redraws a second are plenty, but the last unit always shows.
  if (drawn_ && done < total && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  drawn_ = true;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  // Capped at 99 hours: a stalled start must not overflow the minutes.
  const double left = rate > 0 ? std::min((total - done) / rate, 99 * 3600.0) : 0;
  constexpr int kWidth = 30;
  // Widened before the product so that large counts cannot overflow; 12 of 30 gives 30 * 12 / 30 =
  // 12 marks. done must lie from 0 to total, or one of the two string lengths would go negative.
  const int filled = static_cast<int>(static_cast<long long>(kWidth) * done / total);
  const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '-');
  std::fprintf(stream_, "\r[%s] %s %d of %d  %.1f %s  %d:%02d left ", bar.c_str(), unit_.c_str(),
               done, total, rate, rateUnit_.c_str(), static_cast<int>(left) / 60,
               static_cast<int>(left) % 60);
  std::fflush(stream_);
}

void ProgressBar::finish() {
  if (drawn_) std::fputc('\n', stream_);
}
