#include "Platform/Foundation/ManualClock.h"

#include <thread>

namespace Foundation {

ManualClock::ManualClock(WallTime wallStart)
    : monoNs_(MonoTime(std::chrono::hours(1)).time_since_epoch().count()),
      wallTicks_(wallStart.time_since_epoch().count()) {}

MonoTime ManualClock::Now() const noexcept { return MonoTime(MonoTime::duration(monoNs_.load())); }

WallTime ManualClock::WallNow() const noexcept { return WallTime(WallTime::duration(wallTicks_.load())); }

void ManualClock::Advance(Duration duration) {
  {
    std::lock_guard lock(mutex_);
    monoNs_ += std::chrono::duration_cast<MonoTime::duration>(duration).count();
    wallTicks_ += std::chrono::duration_cast<WallTime::duration>(duration).count();
  }
  advanced_.notify_all();
}

void ManualClock::SleepFor(Duration duration) {
  if (autoAdvance_.load()) {
    sleptNs_ += duration.count();
    ++sleepCount_;
    Advance(duration);
    return;
  }
  std::unique_lock lock(mutex_);
  // The end is fixed under the lock before the sleep is counted, so a test
  // that waits for SleepCount() and then advances never races the sleeper.
  const MonoTime end = Now() + duration;
  sleptNs_ += duration.count();
  ++sleepCount_;
  while (Now() < end && !autoAdvance_.load()) {
    ++blockedWaits_;
    advanced_.wait(lock);
  }
}

bool ManualClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, MonoTime deadline) {
  if (Now() >= deadline) return false;
  // The waiter's condition variable is not ours, so we cannot be woken by
  // Advance(); a short real-time slice keeps the wait responsive to both.
  ++blockedWaits_;
  cv.wait_for(lock, std::chrono::milliseconds(1));
  return Now() < deadline;
}

}  // namespace Foundation
