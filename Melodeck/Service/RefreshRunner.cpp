#include "Melodeck/Service/RefreshRunner.h"

#include <exception>
#include <system_error>

#include "Melodeck/Service/MusicServiceTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadName.h"

namespace Melodeck {
namespace {

void CallCompletion(const RefreshRunner::Completion& completion) noexcept {
  if (!completion) return;
  try {
    completion();
  } catch (const std::exception& error) {
    Foundation::Log(ServiceTexts::LogRefreshCallbackFailed, error.what());
  }
}

void JoinOrLetEnd(std::thread& thread) noexcept {
  if (!thread.joinable()) return;
  // Only when the client goes away from within its own completion: the
  // thread ends right after, with nothing of the client left to touch.
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
  } else {
    thread.join();
  }
}

}  // namespace

RefreshRunner::~RefreshRunner() {
  std::thread newest;
  std::thread retired;
  {
    const std::lock_guard lock(lock_);
    newest = std::move(thread_);
    retired = std::move(retired_);
  }
  JoinOrLetEnd(newest);
  JoinOrLetEnd(retired);
}

bool RefreshRunner::Start(Completion completion, std::function<void()> body) {
  std::unique_lock lock(lock_);
  if (busy_) {
    lock.unlock();
    CallCompletion(completion);
    return true;
  }
  busy_ = true;
  completion_ = std::move(completion);
  // The thread of the previous run has cleared the flag, so it is at most
  // calling its completion; the new thread waits for it first.
  if (thread_.joinable()) retired_ = std::move(thread_);
  try {
    thread_ = std::thread([this, body = std::move(body)] {
      Foundation::NameThisThread("refresh");
      Run(body);
    });
  } catch (const std::system_error& error) {
    lock.unlock();
    Foundation::Log(ServiceTexts::LogRefreshNotStarted, error.what());
    CallCompletion(TakeCompletion());
    return false;
  }
  return true;
}

bool RefreshRunner::Busy() const {
  const std::lock_guard lock(lock_);
  return busy_;
}

void RefreshRunner::Run(const std::function<void()>& body) {
  std::thread previous;
  {
    const std::lock_guard lock(lock_);
    previous = std::move(retired_);
  }
  if (previous.joinable()) previous.join();
  const Foundation::NSRunLoop::GiveUpScope giveUp(stop_);
  body();
  CallCompletion(TakeCompletion());
}

RefreshRunner::Completion RefreshRunner::TakeCompletion() {
  const std::lock_guard lock(lock_);
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  busy_ = false;
  idle_.notify_all();
  return completion;
}

void RefreshRunner::WaitUntilIdle() {
  std::unique_lock lock(lock_);
  idle_.wait(lock, [this] { return !busy_; });
}

}  // namespace Melodeck
