#include "Melodeck/Core/OverlappedCachesRebuild.h"

#include <exception>
#include <utility>

#include "Melodeck/Core/AppStateCaches.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace Melodeck {

OverlappedCachesRebuild::~OverlappedCachesRebuild() {
  try {
    Wait();
  } catch (...) {
  }
}

void OverlappedCachesRebuild::Start() {
  Wait();
  std::promise<void> upToDate;
  std::future<void> broughtUpToDate = upToDate.get_future();
  // The promise is the rebuild's: it may outlive this call. The reloads'
  // waits on the main thread give up when this thread's would.
  running_ = std::async(std::launch::async, [upToDate = std::move(upToDate),
                                             giveUp = Foundation::NSRunLoop::GiveUpScope::Current()]() mutable {
    const Foundation::NSRunLoop::GiveUpScope scope(giveUp);
    bool told = false;
    try {
      AppState::RebuildCachesTogether([&] {
        told = true;
        upToDate.set_value();
      });
    } catch (...) {
      if (!told) {
        // Start throws it: this rebuild published nothing.
        upToDate.set_exception(std::current_exception());
        return;
      }
      throw;
    }
  });
  try {
    broughtUpToDate.get();
  } catch (...) {
    running_ = {};  // the rebuild has ended with what was just thrown
    throw;
  }
}

void OverlappedCachesRebuild::Wait() {
  if (!running_.valid()) return;
  std::future<void> running = std::move(running_);
  running.get();
}

}  // namespace Melodeck
