#include "Platform/Foundation/NSRunLoop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/MainQueueRoundObserver.h"
#include "Platform/Foundation/NSTimer.h"

namespace Foundation {
namespace {

// Asked once per thread: the checked builds ask on every view change.
bool IsProcessInitialThread() noexcept {
  thread_local const bool initial = syscall(SYS_gettid) == getpid();
  return initial;
}

// The main thread's alone (see MainQueueRoundObserver.h).
std::function<void()> roundObserver;

}  // namespace

struct NSRunLoop::Waiter {
  enum class State { Pending, Ran, Dropped };
  State state = State::Pending;  // guarded by the queue's mutex
  std::exception_ptr error;
};

NSRunLoop::NSRunLoop() = default;

NSRunLoop& NSRunLoop::Main() {
  // Never destroyed: worker threads may still post while the process exits.
  static NSRunLoop* const loop = new NSRunLoop();
  return *loop;
}

void NSRunLoop::InvokeAsync(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(WorkItem{std::move(work), nullptr});
  }
  wake_.notify_one();
}

namespace {
// The innermost GiveUpScope's token of this thread; null without one.
thread_local const std::stop_token* giveUpToken = nullptr;
}  // namespace

NSRunLoop::GiveUpScope::GiveUpScope(std::stop_token token) noexcept : token_(std::move(token)), outer_(giveUpToken) {
  giveUpToken = &token_;
}

NSRunLoop::GiveUpScope::~GiveUpScope() { giveUpToken = outer_; }

std::stop_token NSRunLoop::GiveUpScope::Current() noexcept {
  return giveUpToken ? *giveUpToken : std::stop_token();
}

bool NSRunLoop::InvokeAndWait(std::function<void()> work) {
  if (IsMainThread()) {
    work();
    return true;
  }
  auto waiter = std::make_shared<Waiter>();
  const std::stop_token giveUp = GiveUpScope::Current();
  // Wakes the wait below; takes the lock so the wake cannot fall between the
  // waiter's check and its sleep. Made before the lock is taken (it runs at
  // once when the token is stopped already).
  std::stop_callback wakeOnGiveUp(giveUp, [this] {
    std::lock_guard wakeLock(mutex_);
    waiterWake_.notify_all();
  });
  WorkItem unrun;  // a work item given up, destroyed after the lock is released
  std::unique_lock lock(mutex_);
  if (stopped_ || giveUp.stop_requested()) return false;
  queue_.push_back(WorkItem{std::move(work), waiter});
  wake_.notify_one();
  waiterWake_.wait(lock, [&] {
    if (waiter->state != Waiter::State::Pending) return true;
    if (!giveUp.stop_requested()) return false;
    // Still queued: taken out unrun. Already taken by the main thread: it
    // runs now, so waiting for it ends.
    const auto queued = std::find_if(queue_.begin(), queue_.end(),
                                     [&](const WorkItem& item) { return item.waiter == waiter; });
    if (queued == queue_.end()) return false;
    unrun = std::move(*queued);
    queue_.erase(queued);
    waiter->state = Waiter::State::Dropped;
    return true;
  });
  if (waiter->state == Waiter::State::Dropped) return false;
  // Taken out under the lock, so this thread alone owns the error from here.
  std::exception_ptr error = std::exchange(waiter->error, nullptr);
  lock.unlock();
  if (error) std::rethrow_exception(error);
  return true;
}

bool NSRunLoop::IsMainThread() const noexcept {
  const std::thread::id adopted = mainThread_.load(std::memory_order_acquire);
  if (adopted == std::thread::id()) return IsProcessInitialThread();
  return adopted == std::this_thread::get_id();
}

void NSRunLoop::AdoptCurrentThread() noexcept {
  mainThread_.store(std::this_thread::get_id(), std::memory_order_release);
}

void NSRunLoop::Run() {
  AdoptCurrentThread();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
    }
    if (RunOnce()) continue;
    std::unique_lock lock(mutex_);
    if (stopped_) return;
    if (!queue_.empty()) continue;
    Clock& clock = CurrentClock();
    const MonoTime deadline = timers_.empty() ? clock.Now() + std::chrono::hours(1) : timers_.begin()->first.first;
    // One wait, then look again: new work, a new timer and Stop() all notify.
    clock.WaitUntil(wake_, lock, deadline);
  }
}

void NSRunLoop::Stop() {
  std::vector<WorkItem> dropped;
  {
    std::unique_lock lock(mutex_);
    stopped_ = true;
    dropped = TakeWaitingItems(lock);
  }
  wake_.notify_all();
  waiterWake_.notify_all();
  // `dropped` is destroyed here, outside the lock.
}

bool NSRunLoop::IsStopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

std::size_t NSRunLoop::QueuedCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool NSRunLoop::RunOnce() {
  const bool ranWork = RunQueuedWork();
  const bool firedTimers = FireDueTimers();
  if (roundObserver) {
    // A copy: the observer may replace itself.
    const std::function<void()> observer = roundObserver;
    observer();
  }
  return ranWork || firedTimers;
}

void SetMainQueueRoundObserver(std::function<void()> observer) {
  AssertMainThread();
  roundObserver = std::move(observer);
}

void NSRunLoop::RunUntilIdle() {
  while (RunOnce()) {
  }
}

bool NSRunLoop::RunUntil(const std::function<bool()>& condition, Duration timeout) {
  Clock& clock = CurrentClock();
  const MonoTime clockStart = clock.Now();
  const auto realStart = std::chrono::steady_clock::now();
  for (;;) {
    if (condition()) return true;
    const bool ran = RunOnce();
    if (condition()) return true;
    if (clock.Now() - clockStart >= timeout || std::chrono::steady_clock::now() - realStart >= timeout) {
      return false;
    }
    if (!ran) {
      std::unique_lock lock(mutex_);
      if (queue_.empty()) wake_.wait_for(lock, std::chrono::milliseconds(1));
    }
  }
}

void NSRunLoop::Reset() {
  std::deque<WorkItem> queued;
  std::map<TimerKey, std::shared_ptr<NSTimer>> timers;
  {
    std::lock_guard lock(mutex_);
    queued.swap(queue_);
    timers.swap(timers_);
    stopped_ = false;
    for (auto& item : queued) {
      if (item.waiter) item.waiter->state = Waiter::State::Dropped;
    }
    for (auto& [key, timer] : timers) {
      timer->scheduled_ = false;
      timer->valid_.store(false);
    }
  }
  waiterWake_.notify_all();
  for (auto& [key, timer] : timers) timer->ReleaseCallback();
  // `queued` and `timers` are destroyed here, outside the lock.
}

void NSRunLoop::AddTimer(const std::shared_ptr<NSTimer>& timer, MonoTime due) {
  {
    std::lock_guard lock(mutex_);
    if (!timer->valid_.load()) return;
    timer->key_ = TimerKey{due, nextTimerSequence_++};
    timer->scheduled_ = true;
    timers_.emplace(timer->key_, timer);
  }
  wake_.notify_one();
}

void NSRunLoop::RemoveTimer(NSTimer& timer) {
  std::shared_ptr<NSTimer> removed;  // released outside the lock
  std::lock_guard lock(mutex_);
  if (!timer.scheduled_) return;
  timer.scheduled_ = false;
  auto found = timers_.find(timer.key_);
  if (found != timers_.end()) {
    removed = std::move(found->second);
    timers_.erase(found);
  }
}

bool NSRunLoop::RunQueuedWork() {
  std::deque<WorkItem> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  if (batch.empty()) return false;
  try {
    while (!batch.empty()) {
      WorkItem item = std::move(batch.front());
      batch.pop_front();
      RunItem(item);
    }
  } catch (...) {
    // Work queued behind the failed item keeps its place at the front.
    std::lock_guard lock(mutex_);
    while (!batch.empty()) {
      queue_.push_front(std::move(batch.back()));
      batch.pop_back();
    }
    throw;
  }
  return true;
}

void NSRunLoop::RunItem(WorkItem& item) {
  if (!item.waiter) {
    item.work();
    return;
  }
  {
    // Stop() from an earlier item of this batch also drops this waiting post.
    std::lock_guard lock(mutex_);
    if (stopped_) {
      item.waiter->state = Waiter::State::Dropped;
      waiterWake_.notify_all();
      return;
    }
  }
  std::exception_ptr error;
  try {
    item.work();
  } catch (...) {
    error = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    item.waiter->error = std::move(error);  // the waiter alone owns it from here
    item.waiter->state = Waiter::State::Ran;
  }
  waiterWake_.notify_all();
}

bool NSRunLoop::FireDueTimers() {
  const MonoTime now = CurrentClock().Now();
  bool fired = false;
  for (;;) {
    std::shared_ptr<NSTimer> timer;
    {
      std::lock_guard lock(mutex_);
      if (timers_.empty() || timers_.begin()->first.first > now) break;
      auto first = timers_.begin();
      timer = std::move(first->second);
      const MonoTime due = first->first.first;
      timers_.erase(first);
      timer->scheduled_ = false;
      if (timer->repeats_) {
        // A repeating timer that fell behind fires once and skips the ticks
        // it missed; its next due time is always after `now`, so each timer
        // fires at most once per round.
        const auto interval = timer->interval_;
        const auto behind = (now - due) / interval + 1;
        timer->key_ = TimerKey{due + behind * interval, nextTimerSequence_++};
        timer->scheduled_ = true;
        timers_.emplace(timer->key_, timer);
      }
    }
    fired = true;
    timer->Fire();
  }
  return fired;
}

std::vector<NSRunLoop::WorkItem> NSRunLoop::TakeWaitingItems(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  std::vector<WorkItem> waiting;
  std::deque<WorkItem> kept;
  for (auto& item : queue_) {
    if (item.waiter) {
      item.waiter->state = Waiter::State::Dropped;
      waiting.push_back(std::move(item));
    } else {
      kept.push_back(std::move(item));
    }
  }
  queue_.swap(kept);
  return waiting;
}

bool IsMainThread() noexcept { return NSRunLoop::Main().IsMainThread(); }

}  // namespace Foundation
