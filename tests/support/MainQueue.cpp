/*
 * Scopes and pumps over the process clock and the main run loop. The clock scope installs its
 * ManualClock and clears it on exit. The queue scope resets the run loop, adopts the calling
 * thread and resets it again on exit.
 */
#include "tests/support/MainQueue.h"

namespace MelodeckTest {

ScopedManualClock::ScopedManualClock(Foundation::WallTime wallStart) : clock_(wallStart) {
  Foundation::SetCurrentClock(&clock_);
}

ScopedManualClock::~ScopedManualClock() { Foundation::SetCurrentClock(nullptr); }

ScopedMainQueue::ScopedMainQueue() {
  Foundation::NSRunLoop::Main().Reset();
  Foundation::NSRunLoop::Main().AdoptCurrentThread();
}

ScopedMainQueue::~ScopedMainQueue() { Foundation::NSRunLoop::Main().Reset(); }

void PumpUntilIdle() { Foundation::NSRunLoop::Main().RunUntilIdle(); }

bool PumpUntil(const std::function<bool()>& condition, Foundation::Duration timeout) {
  return Foundation::NSRunLoop::Main().RunUntil(condition, timeout);
}

}  // namespace MelodeckTest
