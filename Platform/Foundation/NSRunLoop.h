#pragma once
// Stands in for the platform's main run loop: the one main queue of the
// process, its timers, and the main-thread invokes.
//
// Work reaches the main thread through InvokeAsync (fire and forget) or
// InvokeAndWait (the caller blocks until the main thread has run it). The app
// drives the queue with Run(); tests drive it with RunOnce(), RunUntilIdle()
// and RunUntil() (see tests/support/MainQueue.h).
//
// Contracts:
// - Any thread may post. Only the main thread runs posted work and timers, in
//   the order posted; timers fire in due-time order on CurrentClock().
// - The driving members (Run, RunOnce, RunUntilIdle, RunUntil) are called on
//   the main thread only.
// - No lock of the queue is held while work runs, so work may post, schedule
//   or invalidate timers, or call Stop().
// - Once Stop() has been called the queue is stopped until Reset(): waiting
//   posts from other threads return false at once and any waiting post still
//   queued is dropped (its waiter returns false), so a worker thread never
//   blocks on a main thread that has gone away. A waiting post made on the
//   main thread still runs inline. Asynchronous posts are still queued.
// - An exception thrown by posted work or a timer leaves the pump it ran in
//   (Run, RunOnce, ...); for a waiting post it is handed to the waiter instead.
//
// The queue lives for the whole process (it is never destroyed), so worker
// threads may post to it even during exit.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Foundation/Clock.h"

namespace Foundation {

class NSTimer;

class NSRunLoop {
 public:
  // The main queue.
  static NSRunLoop& Main();

  NSRunLoop(const NSRunLoop&) = delete;
  NSRunLoop& operator=(const NSRunLoop&) = delete;

  // Queues `work` to run on the main thread. Any thread; never blocks.
  void InvokeAsync(std::function<void()> work);

  // Runs `work` on the main thread and waits until it has run. On the main
  // thread it runs inline and returns true, stopped queue or not. From
  // another thread it returns false without running `work` when the queue is
  // stopped, or when it is stopped (or Reset) before `work` got its turn, or
  // when the calling thread's GiveUpScope token is stopped before then. An
  // exception from `work` is rethrown to the caller.
  bool InvokeAndWait(std::function<void()> work);

  // While it lives, the waiting invokes of the thread that made it give up
  // (return false, `work` unrun and dropped from the queue) once `token` is
  // stopped, also a wait already under way. A work item the main thread has
  // begun is waited for: it does end, as the main thread runs it. For a
  // worker whose owner may wait for it on the main thread (a destructor that
  // joins it): the owner stops the token first, so neither waits on the
  // other. Scopes nest; the innermost counts. Not movable.
  class GiveUpScope {
   public:
    explicit GiveUpScope(std::stop_token token) noexcept;
    ~GiveUpScope();
    GiveUpScope(const GiveUpScope&) = delete;
    GiveUpScope& operator=(const GiveUpScope&) = delete;

    // The calling thread's innermost token (one that never stops without a
    // scope): for a worker that waits on the main thread on its behalf, which
    // makes a scope of it on its own thread.
    static std::stop_token Current() noexcept;

   private:
    std::stop_token token_;
    const std::stop_token* outer_;
  };

  // Whether the calling thread is the main thread.
  bool IsMainThread() const noexcept;

  // Makes the calling thread the main thread. The process's initial thread is
  // the main thread until then.
  void AdoptCurrentThread() noexcept;

  // Adopts the calling thread and runs posted work and timers until Stop().
  // Returns at once when the queue is already stopped.
  void Run();
  // Stops the queue (any thread): Run() returns, waiting posts fail.
  void Stop();
  bool IsStopped() const;
  // Number of posts waiting to run (for tests that must know a post is queued).
  std::size_t QueuedCount() const;

  // Runs the work queued when it was called and then every timer due now,
  // each at most once. Returns whether anything ran.
  bool RunOnce();
  // RunOnce() until nothing is ready. Timers that are not yet due stay put.
  void RunUntilIdle();
  // Pumps until `condition` holds (checked before and after every round) or
  // `timeout` passes. The time-out is measured both on CurrentClock() and in
  // real time, and whichever ends first ends the wait, so a test with a
  // manual clock cannot hang. Between rounds it waits up to a millisecond of
  // real time for new work, so worker threads make progress.
  bool RunUntil(const std::function<bool()>& condition, Duration timeout);

  // For tests: drops all queued work (waiters return false) and every timer
  // (they become invalid), and clears the stopped state.
  void Reset();

 private:
  friend class NSTimer;

  // A waiting post's rendezvous: the main thread runs the work and marks it
  // done; dropping the work unrun marks it dropped.
  struct Waiter;
  struct WorkItem {
    std::function<void()> work;
    std::shared_ptr<Waiter> waiter;  // null for asynchronous posts
  };
  using TimerKey = std::pair<MonoTime, std::uint64_t>;  // due time, then schedule order

  NSRunLoop();

  // NSTimer's side: schedule (or re-schedule) and cancel under the queue lock.
  void AddTimer(const std::shared_ptr<NSTimer>& timer, MonoTime due);
  void RemoveTimer(NSTimer& timer);

  bool RunQueuedWork();
  bool FireDueTimers();
  void RunItem(WorkItem& item);
  // Takes every queued waiting post out of the queue and marks it dropped;
  // the caller wakes the waiters and destroys the items outside the lock.
  std::vector<WorkItem> TakeWaitingItems(const std::unique_lock<std::mutex>& held);

  mutable std::mutex mutex_;
  std::condition_variable wake_;         // new work, a new timer, or Stop()
  std::condition_variable waiterWake_;   // a waiting post was run or dropped
  std::deque<WorkItem> queue_;
  std::map<TimerKey, std::shared_ptr<NSTimer>> timers_;
  std::uint64_t nextTimerSequence_ = 0;
  bool stopped_ = false;
  std::atomic<std::thread::id> mainThread_;
};

// Whether the calling thread is the main queue's thread.
bool IsMainThread() noexcept;

}  // namespace Foundation
