/*
 * All mutable state lives in a shared State so the timer callback and pool items hold only weak
 * references: once the object is destroyed their lock() fails and a late result is dropped. A poll
 * goes from the timer tick on the main run loop to Read on the pool and back to Record on the main
 * run loop, with pollInFlight keeping at most one read outstanding.
 */
#include "Platform/SystemConfiguration/NetworkReachability.h"

#include <mutex>
#include <variant>

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/ThreadPool.h"

namespace SystemConfiguration {

struct NetworkReachability::State {
  explicit State(std::variant<std::string, Ipv4Address> target) : target(std::move(target)) {}

  std::optional<NetworkReachabilityFlags> Read() const {
    const auto provider = CurrentFlagProvider();
    if (const auto* name = std::get_if<std::string>(&target)) return provider->FlagsForHostName(*name);
    return provider->FlagsForAddress(std::get<Ipv4Address>(target));
  }

  // Records `flags` as the latest seen; returns the notification to run when
  // they are a change from an earlier baseline.
  Notification Record(std::optional<NetworkReachabilityFlags> flags) {
    // Unreadable flags are recorded as None, so a move between nullopt and None is no change.
    const NetworkReachabilityFlags seen = flags.value_or(NetworkReachabilityFlags::None);
    std::lock_guard lock(mutex);
    // With no baseline the flags only become it; e.g. after Schedule, a first None then Reachable
    // notifies once, with Reachable.
    const bool changed = last.has_value() && *last != seen;
    last = seen;
    // A copy is returned so the notification runs without the mutex held.
    return changed ? notification : Notification();
  }

  const std::variant<std::string, Ipv4Address> target;
  mutable std::mutex mutex;
  // Guarded by mutex:
  std::optional<NetworkReachabilityFlags> last;
  Notification notification;
  std::shared_ptr<Foundation::NSTimer> timer;
  bool pollInFlight = false;
};

NetworkReachability::NetworkReachability(std::string hostName)
    : state_(std::make_shared<State>(std::move(hostName))) {}

NetworkReachability::NetworkReachability(const Ipv4Address& address) : state_(std::make_shared<State>(address)) {}

NetworkReachability::~NetworkReachability() { Unschedule(); }

std::optional<NetworkReachabilityFlags> NetworkReachability::GetFlags() const {
  auto flags = state_->Read();
  {
    std::lock_guard lock(state_->mutex);
    // Only sets a missing baseline, so GetFlags never overwrites what polling compares against.
    if (!state_->last) state_->last = flags.value_or(NetworkReachabilityFlags::None);
  }
  return flags;
}

void NetworkReachability::SetNotification(Notification notification) {
  std::lock_guard lock(state_->mutex);
  state_->notification = std::move(notification);
}

void NetworkReachability::Schedule() {
  std::lock_guard lock(state_->mutex);
  // A live timer keeps its polling and its baseline.
  if (state_->timer && state_->timer->IsValid()) return;
  state_->last.reset();  // observation starts afresh
  std::weak_ptr<State> weak = state_;
  state_->timer = Foundation::NSTimer::ScheduledTimer(kPollInterval, true, [weak] {
    // Main thread: start one read on the pool; its result comes back here.
    auto state = weak.lock();
    if (!state) return;
    {
      std::lock_guard lock(state->mutex);
      // This tick is skipped while the previous read is still out.
      if (state->pollInFlight) return;
      state->pollInFlight = true;
    }
    const bool queued = Foundation::ThreadPool::Shared().QueueWorkItem([weak] {
      auto state = weak.lock();
      if (!state) return;
      const auto flags = state->Read();
      Foundation::NSRunLoop::Main().InvokeAsync([weak, flags] {
        auto state = weak.lock();
        if (!state) return;
        {
          std::lock_guard lock(state->mutex);
          state->pollInFlight = false;
        }
        if (auto notify = state->Record(flags)) notify(flags.value_or(NetworkReachabilityFlags::None));
      });
    });
    // A refused item never reports back, so the flag is cleared here, or every later tick would
    // skip.
    if (!queued) {
      std::lock_guard lock(state->mutex);
      state->pollInFlight = false;
    }
  });
}

void NetworkReachability::Unschedule() {
  std::shared_ptr<Foundation::NSTimer> timer;
  {
    std::lock_guard lock(state_->mutex);
    timer = std::move(state_->timer);
  }
  if (timer) timer->Invalidate();
}

bool NetworkReachability::IsScheduled() const {
  std::lock_guard lock(state_->mutex);
  return state_->timer && state_->timer->IsValid();
}

bool NetworkReachability::IsPolling() const {
  std::lock_guard lock(state_->mutex);
  return state_->pollInFlight;
}

}  // namespace SystemConfiguration
