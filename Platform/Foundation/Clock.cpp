/*
 * Provides a real clock over steady_clock and system_clock and an atomic pointer to the clock in
 * use, which starts at the real one.
 */
#include "Platform/Foundation/Clock.h"

#include <atomic>
#include <thread>

namespace Foundation {
namespace {

class RealClock final : public Clock {
 public:
  MonoTime Now() const noexcept override { return std::chrono::steady_clock::now(); }
  WallTime WallNow() const noexcept override { return std::chrono::system_clock::now(); }
  void SleepFor(Duration duration) override { std::this_thread::sleep_for(duration); }
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, MonoTime deadline) override {
    // The result is false only when the wait timed out and Now has reached the deadline; a timeout
    // seen before the deadline still returns true.
    return cv.wait_until(lock, deadline) == std::cv_status::no_timeout || Now() < deadline;
  }
};

RealClock realClock;
// Release on store and acquire on load make an installed clock's setup visible to threads that
// read it.
std::atomic<Clock*> current{&realClock};

}  // namespace

Clock& SystemClock() noexcept { return realClock; }

Clock& CurrentClock() noexcept { return *current.load(std::memory_order_acquire); }

void SetCurrentClock(Clock* clock) noexcept {
  // nullptr maps back to realClock, so CurrentClock never dereferences null.
  current.store(clock ? clock : &realClock, std::memory_order_release);
}

}  // namespace Foundation
