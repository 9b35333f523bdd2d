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
// A signal may forward its abort to others (Forward): work with a stop of its
// own that must also end whenever the work of this signal ends.
//
// Thread-safe: every member may be called from any thread. The signal
// outlives nothing: a transfer holds it by shared_ptr, a forwarding signal
// holds the ones it forwards to weakly.

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Net {

class AbortSignal {
 public:
  AbortSignal() = default;
  AbortSignal(const AbortSignal&) = delete;
  AbortSignal& operator=(const AbortSignal&) = delete;

  // Fires the signal and every signal it forwards to; once only (a second
  // call does nothing).
  void Abort() noexcept;
  bool Aborted() const noexcept { return aborted_.load(std::memory_order_acquire); }
  // From now on this signal's Abort() aborts `other` too; at once when this
  // one has fired already. Throws std::bad_alloc.
  void Forward(const std::shared_ptr<AbortSignal>& other);

  // Internal to Platform/Net: a transfer registers its multi handle while it
  // runs, so Abort() can wake its poll.
  void Watch(CURLM* multi);
  void Unwatch(CURLM* multi) noexcept;

 private:
  std::atomic<bool> aborted_{false};
  std::mutex mutex_;  // guards watched_ and forwarded_; held while waking the watched
  std::vector<CURLM*> watched_;
  std::vector<std::weak_ptr<AbortSignal>> forwarded_;  // emptied by the abort
};

}  // namespace Net
