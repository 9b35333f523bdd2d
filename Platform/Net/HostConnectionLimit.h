#pragma once
// Internal to Platform/Net: the process's limit of simultaneous connections
// to one host (scheme, host and port), what the platform's HTTP stack keeps
// per host. libcurl's own per-host limit counts within one multi handle, and
// every transfer here has its own, so the count lives here: a transfer takes
// a place for each hop before it connects and gives it back when the hop
// ends (a streamed reply holds it until the stream goes). A transfer
// reuses a kept-alive connection of its share when one is idle, so the
// connections open to a host stay within the limit too.
//
// Thread-safe: any thread; Acquire blocks only its caller.

#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/Foundation/Clock.h"

namespace Net {

class AbortSignal;

class HostConnectionLimit {
 public:
  // One connection's place to a host; given back when destroyed or
  // replaced. An empty slot holds nothing.
  class Slot {
   public:
    Slot() = default;
    Slot(Slot&& other) noexcept;
    Slot& operator=(Slot&& other) noexcept;
    ~Slot();

   private:
    friend class HostConnectionLimit;
    Slot(HostConnectionLimit* owner, std::string host) noexcept : owner_(owner), host_(std::move(host)) {}
    void Release() noexcept;
    HostConnectionLimit* owner_ = nullptr;
    std::string host_;
  };

  // The one limit every HttpClient of the process shares.
  static HostConnectionLimit& Process();

  // 0: no limit (the initial state). A lower limit lets the connections
  // already open run on; new ones wait until the count is under it.
  void SetLimit(int perHost) noexcept;
  int Limit() const noexcept;
  // Connections to `host` ("scheme://host:port") counted now.
  int InUse(const std::string& host) const;

  // Waits until `host` has a free place and takes it. Throws HttpException
  // of kind Aborted within 100 ms of `abort` firing (it may be null), and of
  // kind Timeout once Foundation::CurrentClock() reaches `deadline`;
  // `address` (redacted) names the request in those errors.
  Slot Acquire(const std::string& host, const AbortSignal* abort, Foundation::MonoTime deadline,
               const std::string& address);

 private:
  void Release(const std::string& host) noexcept;

  mutable std::mutex mutex_;
  std::condition_variable freed_;
  int limit_ = 0;                                // guarded by mutex_
  std::unordered_map<std::string, int> inUse_;  // guarded by mutex_; no zero counts
};

}  // namespace Net
