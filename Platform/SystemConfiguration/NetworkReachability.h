#pragma once
// Stands in for the platform's network reachability object: made for a host
// name or an IPv4 address, it reads the current flags and, once scheduled,
// reports changes on the main queue.
//
// Flags come from the installed ReachabilityFlagProvider (the host's real
// state unless a test installed another), read afresh on every call.
//
// Changes are found by polling: while scheduled, every kPollInterval (on the
// main queue's timer, so on Foundation::CurrentClock()) the flags are read on
// the shared thread pool and, when they differ from the last flags seen, the
// notification runs on the main thread with the new flags. The first flags
// read after scheduling (by GetFlags() or a poll) are the baseline, not a
// change.
//
// Contracts: GetFlags() from any thread; it may block for the provider's
// bounded wait. SetNotification, Schedule and Unschedule from any thread.
// Destroying the object unschedules it; a poll still under way is dropped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Clock.h"
#include "Platform/SystemConfiguration/ReachabilityFlagProvider.h"

namespace SystemConfiguration {

class NetworkReachability {
 public:
  static constexpr Foundation::Duration kPollInterval = std::chrono::seconds(5);
  using Notification = std::function<void(NetworkReachabilityFlags)>;

  explicit NetworkReachability(std::string hostName);
  explicit NetworkReachability(const Ipv4Address& address);
  ~NetworkReachability();
  NetworkReachability(const NetworkReachability&) = delete;
  NetworkReachability& operator=(const NetworkReachability&) = delete;

  // The current flags; nullopt when they cannot be read.
  std::optional<NetworkReachabilityFlags> GetFlags() const;

  // Called on the main thread when the flags change (unreadable flags count
  // as None). Replaces any earlier one; an empty function removes it.
  void SetNotification(Notification notification);

  // Starts polling (and a new baseline). Idempotent; schedules again if the
  // main queue dropped the timer (as a test's queue reset does).
  void Schedule();
  void Unschedule();
  bool IsScheduled() const;
  // Whether a poll's read has started and its result not yet come back.
  bool IsPolling() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace SystemConfiguration
