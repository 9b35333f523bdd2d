#pragma once
// Timing helpers shared by the benchmark programs: the clocks they read and
// the median they report (robust against the odd slow round of a shared
// machine).

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace MelodeckBench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU seconds of the process (CLOCK_PROCESS_CPUTIME_ID: every thread, so work
// moved to another thread still counts) or of the calling thread
// (CLOCK_THREAD_CPUTIME_ID).
inline double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The middle value (the upper one of an even count); `values` must not be empty.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace MelodeckBench
