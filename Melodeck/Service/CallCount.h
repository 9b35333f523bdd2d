#pragma once
// Counts one call from its construction to its destruction, under the
// owner's lock, and signals the owner's condition variable as it ends: how a
// client waits until no call of a kind is under way.
//
// Lives on the calling thread's stack; the lock, the count and the condition
// variable belong to the owner and outlive it.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace Melodeck {

class CallCount {
 public:
  CallCount(std::mutex& lock, std::size_t& count, std::condition_variable& done)
      : lock_(lock), count_(count), done_(done) {
    const std::lock_guard guard(lock_);
    ++count_;
  }
  ~CallCount() {
    const std::lock_guard guard(lock_);
    --count_;
    done_.notify_all();
  }
  CallCount(const CallCount&) = delete;
  CallCount& operator=(const CallCount&) = delete;

 private:
  std::mutex& lock_;
  std::size_t& count_;
  std::condition_variable& done_;
};

}  // namespace Melodeck
