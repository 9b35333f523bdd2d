#include "Platform/Foundation/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ThreadName.h"

namespace Foundation {

ThreadPool& ThreadPool::Shared() {
  // Never destroyed: a static destructor joining threads at exit could hang on
  // an item that never ends. AppMain calls Shutdown() instead.
  static ThreadPool* const pool = new ThreadPool(kSharedMaxThreads);
  return *pool;
}

ThreadPool::ThreadPool(std::size_t maxThreads) : maxThreads_(std::max<std::size_t>(maxThreads, 1)) {}

ThreadPool::~ThreadPool() { Shutdown(); }

bool ThreadPool::QueueWorkItem(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (shuttingDown_) return false;
  queue_.push_back(std::move(work));
  if (idleWorkers_ >= queue_.size() || workers_.size() >= maxThreads_) {
    workReady_.notify_one();
    return true;
  }
  try {
    workers_.emplace_back([this] {
      NameThisThread("pool");
      WorkerLoop();
    });
  } catch (const std::exception& error) {
    // No thread to spare: a running worker takes the item once it comes
    // free, as at the bound. Without one the caller hears of the failure,
    // and the item must not run behind its back when a later item starts a
    // worker.
    if (!workers_.empty()) {
      Log("Thread pool: no worker started (", error.what(), "); the item waits for a running one");
      workReady_.notify_one();
      return true;
    }
    queue_.pop_back();
    throw;
  }
  return true;
}

void ThreadPool::Shutdown() {
  if (IsWorkerThread()) throw std::logic_error("ThreadPool::Shutdown called from one of its own work items");
  std::lock_guard joinLock(joinMutex_);
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    shuttingDown_ = true;
    workers.swap(workers_);
  }
  workReady_.notify_all();
  for (auto& worker : workers) worker.join();
}

bool ThreadPool::IsWorkerThread() const {
  const auto self = std::this_thread::get_id();
  std::lock_guard lock(mutex_);
  return std::any_of(workers_.begin(), workers_.end(), [&](const std::thread& t) { return t.get_id() == self; });
}

void ThreadPool::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idleWorkers_;
    workReady_.wait(lock, [&] { return !queue_.empty() || shuttingDown_; });
    --idleWorkers_;
    if (queue_.empty()) return;  // shutting down and nothing left
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      work();
    } catch (const std::exception& error) {
      Log("Thread-pool work item failed: ", error.what());
    } catch (...) {
      Log("Thread-pool work item failed with an unknown error");
    }
    work = nullptr;  // what the item captured is released outside the lock
    lock.lock();
  }
}

}  // namespace Foundation
