#include "render/ProgressBar.h"

#include <algorithm>
#include <string>

ProgressBar::ProgressBar(bool enabled, int total)
    : enabled(enabled), total(total), start(std::chrono::steady_clock::now()), lastDrawn(start) {}

void ProgressBar::update(int done) {
  if (!enabled) return;
  const auto now = std::chrono::steady_clock::now();
  // Ten redraws a second are plenty, but the last frame always shows.
  if (done < total && now - lastDrawn < std::chrono::milliseconds(100)) return;
  lastDrawn = now;
  const double seconds = std::chrono::duration<double>(now - start).count();
  const double fps = seconds > 0 ? done / seconds : 0;
  // Capped at 99 hours: a stalled start must not overflow the minutes.
  const double left = fps > 0 ? std::min((total - done) / fps, 99 * 3600.0) : 0;
  constexpr int kWidth = 30;
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '-');
  std::fprintf(stderr, "\r[%s] frame %d of %d  %.1f fps  %d:%02d left ", bar.c_str(), done, total,
               fps, static_cast<int>(left) / 60, static_cast<int>(left) % 60);
  std::fflush(stderr);
}

void ProgressBar::finish() {
  if (enabled) std::fprintf(stderr, "\n");
}
