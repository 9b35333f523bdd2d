#pragma once
// The process's clock: monotonic time, UTC wall time, sleeps and timed waits.
//
// Everything that waits or reads the time goes through CurrentClock(), so a
// test can swap in a ManualClock and a 2 s pause or a 50 s time-out costs no
// real time. The clock in use must outlive every thread that reads it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Foundation {

using MonoTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;
using Duration = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic time; never goes back.
  virtual MonoTime Now() const noexcept = 0;
  // Wall-clock time (UTC).
  virtual WallTime WallNow() const noexcept = 0;
  // Blocks the calling thread for `duration` of this clock's time.
  virtual void SleepFor(Duration duration) = 0;
  // Waits on `cv` (with `lock` held on entry and on return) until notified or
  // until this clock reaches `deadline`. Spurious wake-ups are possible, as
  // with std::condition_variable: callers loop on their own predicate.
  // Returns false once the deadline has passed.
  virtual bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                         MonoTime deadline) = 0;

  // Waits until `predicate` holds or the deadline passes; returns predicate().
  template <typename Predicate>
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, MonoTime deadline,
                 Predicate predicate) {
    while (!predicate()) {
      if (!WaitUntil(cv, lock, deadline)) return predicate();
    }
    return true;
  }

  template <typename Predicate>
  bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Duration timeout,
               Predicate predicate) {
    return WaitUntil(cv, lock, Now() + timeout, std::move(predicate));
  }
};

// The real clock.
Clock& SystemClock() noexcept;

// The clock the program uses: the real one unless a test installed another.
Clock& CurrentClock() noexcept;
// Installs `clock` (nullptr restores the real clock). For tests; call it
// before starting threads that read the clock.
void SetCurrentClock(Clock* clock) noexcept;

}  // namespace Foundation
