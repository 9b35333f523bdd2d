/*
 * Records what the core asks of a progress display. Show logs each title under the lock and flags
 * a call made off the main thread, then returns a box that holds the display through a shared
 * pointer. Hiding that box reports back through Hid, which counts the hide and flags a second hide
 * of the same box.
 */
#include "tests/support/FakeProgressDisplay.h"

#include <atomic>

#include "Platform/Foundation/NSRunLoop.h"

namespace MelodeckTest {

class FakeProgressDisplay::RecordedBox final : public Box {
 public:
  explicit RecordedBox(std::shared_ptr<FakeProgressDisplay> owner) : owner_(std::move(owner)) {}
  void Hide() override {
    // exchange returns the earlier value, so only the first Hide passes false.
    const bool again = hidden_.exchange(true);
    owner_->Hid(again);
  }

 private:
  std::shared_ptr<FakeProgressDisplay> owner_;
  std::atomic<bool> hidden_{false};
};

std::shared_ptr<Melodeck::ProgressDisplay::Box> FakeProgressDisplay::Show(std::string_view title) {
  const std::lock_guard lock(mutex_);
  titles_.emplace_back(title);
  if (!Foundation::NSRunLoop::Main().IsMainThread()) misused_ = true;
  // shared_from_this requires the display itself to be owned by a std::shared_ptr.
  return std::make_shared<RecordedBox>(shared_from_this());
}

void FakeProgressDisplay::Hid(bool again) {
  const std::lock_guard lock(mutex_);
  ++hidden_;
  if (again) misused_ = true;
}

std::vector<std::string> FakeProgressDisplay::Titles() const {
  const std::lock_guard lock(mutex_);
  return titles_;
}

int FakeProgressDisplay::Shown() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(titles_.size());
}

int FakeProgressDisplay::Hidden() const {
  const std::lock_guard lock(mutex_);
  return hidden_;
}

bool FakeProgressDisplay::Misused() const {
  const std::lock_guard lock(mutex_);
  return misused_;
}

}  // namespace MelodeckTest
