#pragma once
// Stands in for the platform's timer: a one-shot or repeating callback on the
// main queue.
//
// ScheduledTimer() puts the timer on the main queue at once; it first fires
// `interval` after that, on the main thread, and a repeating timer every
// `interval` after that. Due times are read on Foundation::CurrentClock(), so
// with a ManualClock installed a test makes a timer fire by advancing the clock
// and pumping the main queue:
//
//   MelodeckTest::ScopedManualClock clock;
//   auto timer = NSTimer::ScheduledTimer(500ms, true, [&] { ++ticks; });
//   clock->Advance(500ms);
//   MelodeckTest::PumpUntilIdle();   // ticks == 1
//
// A repeating timer that falls behind (the clock jumps several intervals)
// fires once and skips the ticks it missed.
//
// Contracts: any thread may schedule or invalidate; the callback runs on the
// main thread only. The main queue holds the timer while it is scheduled, so
// dropping the returned pointer does not stop it: call Invalidate(), which
// also releases the callback (and whatever it captured). A one-shot timer is
// invalid once it has fired. Invalidate() on the main thread guarantees no
// further fire; from another thread, a fire already under way still runs.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "Platform/Foundation/NSRunLoop.h"

namespace Foundation {

class NSTimer : public std::enable_shared_from_this<NSTimer> {
 public:
  // Intervals shorter than this are raised to it, so a repeating timer
  // cannot starve the queue.
  static constexpr Duration kMinimumInterval = std::chrono::microseconds(100);

  static std::shared_ptr<NSTimer> ScheduledTimer(Duration interval, bool repeats, std::function<void()> fire);

  NSTimer(const NSTimer&) = delete;
  NSTimer& operator=(const NSTimer&) = delete;

  // Stops the timer for good and releases its callback. Any thread; a timer
  // may invalidate itself from its own callback.
  void Invalidate();
  bool IsValid() const noexcept { return valid_.load(); }
  Duration Interval() const noexcept { return interval_; }

 private:
  friend class NSRunLoop;
  struct Token {};

 public:
  NSTimer(Token, Duration interval, bool repeats, std::function<void()> fire);

 private:
  void Fire();
  void ReleaseCallback();

  const Duration interval_;
  const bool repeats_;
  std::atomic<bool> valid_{true};
  // Guarded by the main queue's mutex.
  NSRunLoop::TimerKey key_{};
  bool scheduled_ = false;

  mutable std::mutex callbackMutex_;
  std::function<void()> fire_;  // guarded by callbackMutex_
};

}  // namespace Foundation
