#pragma once
// Stands in for the platform's thread pool: work items run on a bounded set of
// worker threads, started as work arrives.
//
// Contracts:
// - QueueWorkItem() may be called from any thread, including from a work item.
//   Items start in the order queued; with several workers they run in parallel.
// - An exception that leaves a work item is logged and dropped; the worker
//   carries on. Work items report failure themselves (a return value, an alert).
// - Shutdown() refuses new items (QueueWorkItem returns false, nothing is lost
//   silently), lets the workers finish every item already queued, and joins
//   them. It must not be called from one of this pool's own items. Items that
//   wait on the main thread must not be joined by the main thread while the
//   main queue runs: stop the main queue first (waiting posts then fail at once).
// - The destructor shuts down.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Foundation {

class ThreadPool {
 public:
  // The process's pool. Never destroyed; the app shuts it down at exit.
  static ThreadPool& Shared();
  static constexpr std::size_t kSharedMaxThreads = 16;

  explicit ThreadPool(std::size_t maxThreads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues `work`; false (and `work` is not kept) once shutdown has begun.
  // When no new worker can be started, `work` waits for a busy one; with no
  // worker at all the error (std::system_error) is thrown and `work` is not
  // kept.
  bool QueueWorkItem(std::function<void()> work);

  // Refuses new work, finishes queued work, joins every worker. Idempotent.
  void Shutdown();

  std::size_t MaxThreads() const noexcept { return maxThreads_; }
  // Whether the calling thread is one of this pool's workers.
  bool IsWorkerThread() const;

 private:
  void WorkerLoop();

  const std::size_t maxThreads_;
  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  std::vector<std::thread> workers_;         // guarded by mutex_
  std::size_t idleWorkers_ = 0;              // guarded by mutex_
  bool shuttingDown_ = false;                // guarded by mutex_
  std::mutex joinMutex_;                     // serialises Shutdown() callers
};

}  // namespace Foundation
