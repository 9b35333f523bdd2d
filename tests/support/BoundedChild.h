#pragma once
// Runs a piece of work in a child process (fork, no exec) under a bound of
// CPU seconds, and reports how it ended and how far its resident memory rose
// above what it held when the work began (the kernel's own peak, VmHWM).
// For tests of cost: a piece that runs away is killed by the kernel
// (SIGXCPU) instead of holding the suite, and no wall clock is read.
// Call it from a test's own thread while no other thread of the test holds
// a lock the work needs (the child has only the calling thread).

#include <cstddef>
#include <functional>

namespace MelodeckTest {

struct ChildOutcome {
  bool Finished = false;        // the work returned (exit status 0)
  int Signal = 0;               // the signal that ended the child, else 0
  std::size_t PeakGrowth = 0;   // bytes of resident memory above the start, at the peak
};

// A bound for work a release build does in well under a second: the
// sanitizers' builds take several times as long, and the faults such a bound
// catches (work growing with the square of the input) take minutes.
inline constexpr int kSanitizedCpuSeconds = 5;

// `work` runs in the child with at most `cpuSeconds` of CPU time; an
// exception it lets out ends the child as not finished.
ChildOutcome RunInBoundedChild(const std::function<void()>& work, int cpuSeconds);

}  // namespace MelodeckTest
