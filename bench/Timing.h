#pragma once
// Timing helpers shared by the benchmark programs: the clock they read and
// the median they report (robust against the odd slow round of a shared
// machine).

#include <algorithm>
#include <chrono>
#include <vector>

namespace MelodeckBench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The middle value (the upper one of an even count); `values` must not be empty.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace MelodeckBench
