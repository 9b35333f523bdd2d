#include "QuorvelsLib/BackgroundQueue.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "QuorvelsLib/BackgroundQueueTexts.h"
#include "QuorvelsLib/ProgressAlert.h"
#include "Platform/Foundation/ThreadName.h"

namespace QuorvelsLib {

namespace {

namespace Texts = BackgroundQueueTexts;

struct State {
  std::mutex lock;
  // Guarded by lock.
  std::deque<std::string> queue;
  bool running = false;
  bool stopRequested = false;
  bool showProgress = true;
  UIKit::UIBackgroundTaskIdentifier backgroundTask = UIKit::UIBackgroundTaskInvalid;
  // The current worker; replaced (after joining the finished one) only by
  // Start, joined by Join. Guarded by lock.
  std::thread worker;
  // Main thread only.
  std::unique_ptr<ProgressAlert> alert;
};

State& Shared() {
  static State state;
  return state;
}

// Takes the held background task (if any) out of the state; the caller ends
// it after letting go of the lock.
UIKit::UIBackgroundTaskIdentifier TakeBackgroundTask(State& state) {
  return std::exchange(state.backgroundTask, UIKit::UIBackgroundTaskInvalid);
}

void EndBackgroundTask(UIKit::UIBackgroundTaskIdentifier task) {
  if (task != UIKit::UIBackgroundTaskInvalid) UIKit::UIApplication::SharedApplication().EndBackgroundTask(task);
}

// Called by the platform, on the main thread, when background time runs out.
void BackgroundTimeExpired() {
  auto& app = UIKit::UIApplication::SharedApplication();
  UIKit::UILocalNotification notification;
  notification.AlertAction = Texts::ExpiryAction;
  notification.AlertBody = Texts::ExpiryAlert;
  app.PresentLocalNotificationNow(notification);
  Foundation::Log(Texts::ExpiryRemaining, app.BackgroundTimeRemaining(), " s");
  Foundation::Log(Texts::Expired);
  State& state = Shared();
  UIKit::UIBackgroundTaskIdentifier task;
  {
    std::lock_guard hold(state.lock);
    state.stopRequested = true;
    task = TakeBackgroundTask(state);
  }
  EndBackgroundTask(task);
}

// The worker: processes the first key until the queue is empty or a stop
// was asked for, then closes the alert and finishes.
void Run() {
  State& state = Shared();
  Foundation::Log(Texts::Started);
  for (;;) {
    std::string key;
    {
      std::unique_lock hold(state.lock);
      if (state.queue.empty() || state.stopRequested) {
        hold.unlock();
        BackgroundQueue::UpdateProgress(BackgroundQueue::FinishedState, "");
        hold.lock();
        // A key enqueued while the alert closed is still ours to process
        // (Start saw Running and left it to this worker).
        if (state.queue.empty() || state.stopRequested) {
          state.running = false;
          UIKit::UIBackgroundTaskIdentifier task = TakeBackgroundTask(state);
          hold.unlock();
          EndBackgroundTask(task);
          Foundation::Log(Texts::Finished);
          return;
        }
      }
      if (state.backgroundTask == UIKit::UIBackgroundTaskInvalid)
        state.backgroundTask = UIKit::UIApplication::SharedApplication().BeginBackgroundTask(BackgroundTimeExpired);
      key = state.queue.front();
    }
    Foundation::Log(Texts::ItemStarted, key);
    BackgroundQueue::UpdateProgress(0, Texts::ProcessingPrefix + key);
    Foundation::CurrentClock().SleepFor(BackgroundQueue::ProcessingTime);
    {
      std::lock_guard hold(state.lock);
      auto at = std::find(state.queue.begin(), state.queue.end(), key);
      if (at != state.queue.end()) state.queue.erase(at);
    }
    Foundation::Log(Texts::ItemDone, key);
  }
}

// Closes and drops the alert. Main thread.
void CloseAlert() {
  if (auto alert = std::move(Shared().alert)) alert->Dismiss();
}

}  // namespace

void BackgroundQueue::Enqueue(const std::string& key) {
  {
    State& state = Shared();
    std::lock_guard hold(state.lock);
    if (std::find(state.queue.begin(), state.queue.end(), key) == state.queue.end()) state.queue.push_back(key);
  }
  Start();
}

void BackgroundQueue::Start() {
  State& state = Shared();
  std::thread finished;
  {
    std::lock_guard hold(state.lock);
    if (state.running || state.queue.empty()) return;
    state.stopRequested = false;
    state.running = true;
    // The previous worker has decided to finish (Running was false); it
    // touches no shared state after that, so joining it cannot block long.
    finished = std::move(state.worker);
    state.worker = std::thread([] {
      Foundation::NameThisThread("background");
      Run();
    });
  }
  if (finished.joinable()) finished.join();
}

void BackgroundQueue::RequestStop() {
  State& state = Shared();
  std::lock_guard hold(state.lock);
  state.stopRequested = true;
}

int BackgroundQueue::Count() {
  State& state = Shared();
  std::lock_guard hold(state.lock);
  return static_cast<int>(state.queue.size());
}

bool BackgroundQueue::Running() {
  State& state = Shared();
  std::lock_guard hold(state.lock);
  return state.running;
}

bool BackgroundQueue::StopRequested() {
  State& state = Shared();
  std::lock_guard hold(state.lock);
  return state.stopRequested;
}

bool BackgroundQueue::ShowProgress() {
  State& state = Shared();
  std::lock_guard hold(state.lock);
  return state.showProgress;
}

void BackgroundQueue::SetShowProgress(bool show) {
  State& state = Shared();
  std::lock_guard hold(state.lock);
  state.showProgress = show;
}

void BackgroundQueue::UpdateProgress(int state, const std::string& message) {
  auto& mainQueue = Foundation::NSRunLoop::Main();
  if (!ShowProgress()) {
    mainQueue.InvokeAsync(CloseAlert);
    return;
  }
  mainQueue.InvokeAndWait([state, message] {
    auto& alert = Shared().alert;
    // Closing needs no alert: none is made just to close it.
    if (state == FinishedState) return CloseAlert();
    if (!alert) {
      alert = std::make_unique<ProgressAlert>(Texts::AlertTitle, [](ProgressAlert& shown) {
        shown.SetMessage(Texts::Stopping);
        BackgroundQueue::RequestStop();
      });
    }
    alert->SetMessage(message);
  });
}

void BackgroundQueue::Join() {
  State& state = Shared();
  std::thread worker;
  {
    std::lock_guard hold(state.lock);
    worker = std::move(state.worker);
  }
  if (worker.joinable()) worker.join();
}

}  // namespace QuorvelsLib
