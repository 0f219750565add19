#pragma once

// Order statistics of a bench's samples.

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchstats {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The q-quantile (0 to 1) with linear interpolation between neighbours; 0 when empty.
inline double quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const double position = q * (samples.size() - 1);
  const std::size_t below = static_cast<std::size_t>(position);
  const std::size_t above = std::min(below + 1, samples.size() - 1);
  const double fraction = position - below;
  return samples[below] + (samples[above] - samples[below]) * fraction;
}

inline double median(const std::vector<double>& samples) { return quantile(samples, 0.5); }

}  // namespace benchstats
