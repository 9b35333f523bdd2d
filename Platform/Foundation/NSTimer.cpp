/*
 * Creates a timer, hands it to the main queue with its first due time, and on each fire runs a
 * copy of the callback; a one-shot timer turns invalid and drops its stored callback before that
 * copy runs.
 */
#include "Platform/Foundation/NSTimer.h"

#include <algorithm>

namespace Foundation {

NSTimer::NSTimer(Token, Duration interval, bool repeats, std::function<void()> fire)
    : interval_(std::max(interval, kMinimumInterval)), repeats_(repeats), fire_(std::move(fire)) {}

std::shared_ptr<NSTimer> NSTimer::ScheduledTimer(Duration interval, bool repeats, std::function<void()> fire) {
  auto timer = std::make_shared<NSTimer>(Token{}, interval, repeats, std::move(fire));
  NSRunLoop::Main().AddTimer(timer, CurrentClock().Now() + timer->interval_);
  return timer;
}

void NSTimer::Invalidate() {
  valid_.store(false);
  NSRunLoop::Main().RemoveTimer(*this);
  ReleaseCallback();
}

void NSTimer::Fire() {
  std::function<void()> fire;
  {
    std::lock_guard lock(callbackMutex_);
    if (!valid_.load()) return;
    // A copy runs, so the callback may invalidate (and release) this timer.
    fire = fire_;
  }
  if (!repeats_) {
    valid_.store(false);
    ReleaseCallback();
  }
  if (fire) fire();
}

void NSTimer::ReleaseCallback() {
  std::function<void()> released;
  {
    std::lock_guard lock(callbackMutex_);
    released.swap(fire_);
  }
}

}  // namespace Foundation
