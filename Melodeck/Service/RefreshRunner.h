#pragma once
// One kind of refresh (the library, or the playlists): whether one is
// running, the completion of the running one, and its thread.
//
// The busy flag and the completion are tested, set, taken and cleared
// together under the lock the client gives (one lock for both kinds), so
// every caller's completion is called exactly once: by the thread when it
// ends, or at once when a refresh of the kind is already running.
// Completions run with no lock held. The runner owns its thread: the
// destructor waits for it (the body is expected to watch `stop`). The body
// and the completion run in a Foundation::NSRunLoop::GiveUpScope of `stop`:
// once it is stopped, their waits on the main thread give up, so an owner
// destroyed on the main thread never waits for a thread waiting for it.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace Melodeck {

class RefreshRunner {
 public:
  using Completion = std::function<void()>;

  RefreshRunner(std::mutex& lock, std::stop_token stop) noexcept : lock_(lock), stop_(std::move(stop)) {}
  ~RefreshRunner();
  RefreshRunner(const RefreshRunner&) = delete;
  RefreshRunner& operator=(const RefreshRunner&) = delete;

  // Runs `body` on a new thread and then `completion` (may be empty) on it,
  // unless a refresh of this kind is running: then only calls `completion`
  // at once, on the calling thread. Returns false when no thread could be
  // started (logged; `completion` has then been called). Any thread, also
  // the refresh thread's own completion. `body` must not throw.
  bool Start(Completion completion, std::function<void()> body);
  bool Busy() const;
  // Waits until no body of this kind runs (its completion may still be
  // running). Never on a thread the body waits for (the main thread, when it
  // waits on it), nor from a completion of this kind.
  void WaitUntilIdle();

 private:
  void Run(const std::function<void()>& body);
  Completion TakeCompletion();

  std::mutex& lock_;
  const std::stop_token stop_;
  bool busy_ = false;        // guarded by lock_
  std::condition_variable idle_;  // signalled, under lock_, when busy_ is cleared
  Completion completion_;    // guarded by lock_
  std::thread thread_;       // guarded by lock_: the newest thread
  std::thread retired_;      // guarded by lock_: the one before, joined by the newest
};

}  // namespace Melodeck
