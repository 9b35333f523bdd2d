#pragma once
// A way to stop HTTP transfers from another thread.
//
// Give the same signal to any number of requests (HttpRequest::Abort); once
// Abort() is called, every transfer carrying it, in whatever phase (resolving,
// connecting, waiting for the header, or between reads of a streamed body),
// fails with HttpErrorKind::Aborted: a transfer that is waiting is woken at
// once, and one that starts later fails before it sends anything. An abort
// cannot be undone; use a fresh signal for new work.
//
// Thread-safe: Abort() and Aborted() may be called from any thread. The
// signal outlives nothing: a transfer holds it by shared_ptr.

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace Net {

class AbortSignal {
 public:
  AbortSignal() = default;
  AbortSignal(const AbortSignal&) = delete;
  AbortSignal& operator=(const AbortSignal&) = delete;

  void Abort() noexcept;
  bool Aborted() const noexcept { return aborted_.load(std::memory_order_acquire); }

  // Internal to Platform/Net: a transfer registers its multi handle while it
  // runs, so Abort() can wake its poll.
  void Watch(CURLM* multi);
  void Unwatch(CURLM* multi) noexcept;

 private:
  std::atomic<bool> aborted_{false};
  std::mutex mutex_;  // guards watched_; held while waking them
  std::vector<CURLM*> watched_;
};

}  // namespace Net
