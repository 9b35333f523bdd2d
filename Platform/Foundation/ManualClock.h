#pragma once
// A clock that moves only when told to, for tests.
//
// Advance() moves time forward and wakes every sleeper and timed waiter whose
// deadline has come. SleepFor() either advances the clock itself (auto-advance,
// the default: a 2 s pause returns at once and the test reads SleptTotal()) or,
// with auto-advance off, blocks until another thread advances past its end.
// Thread-safe.

#include <atomic>
#include <mutex>

#include "Platform/Foundation/Clock.h"

namespace Foundation {

class ManualClock final : public Clock {
 public:
  // Starts at an arbitrary fixed monotonic point and at `wallStart` (UTC).
  explicit ManualClock(WallTime wallStart = WallTime(std::chrono::seconds(1'700'000'000)));

  MonoTime Now() const noexcept override;
  WallTime WallNow() const noexcept override;
  void SleepFor(Duration duration) override;
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, MonoTime deadline) override;
  using Clock::WaitUntil;

  void Advance(Duration duration);
  void SetAutoAdvance(bool on) noexcept { autoAdvance_.store(on); }

  // Sum and count of every SleepFor() so far.
  Duration SleptTotal() const noexcept { return Duration(sleptNs_.load()); }
  int SleepCount() const noexcept { return sleepCount_.load(); }
  // How many times a thread has begun to block on this clock: a sleep with
  // auto-advance off, each time it finds its end still ahead (again after every
  // wake-up), and each timed wait's slice. A test waits for it to grow to know
  // that a waiter has looked at the time and is waiting (still).
  int BlockedWaits() const noexcept { return blockedWaits_.load(); }

 private:
  std::atomic<MonoTime::rep> monoNs_;
  std::atomic<WallTime::rep> wallTicks_;
  std::atomic<bool> autoAdvance_{true};
  std::atomic<Duration::rep> sleptNs_{0};
  std::atomic<int> sleepCount_{0};
  std::atomic<int> blockedWaits_{0};
  mutable std::mutex mutex_;
  std::condition_variable advanced_;
};

}  // namespace Foundation
