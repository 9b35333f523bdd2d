#pragma once
// A progress display that records what the core asks of it: the title of
// every box shown, whether each was shown on the main thread, and how often
// boxes were hidden. Install it with AppState::SetProgressDisplay.
// Thread-safe: boxes may be hidden from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Core/ProgressDisplay.h"

namespace MelodeckTest {

class FakeProgressDisplay final : public Melodeck::ProgressDisplay,
                                  public std::enable_shared_from_this<FakeProgressDisplay> {
 public:
  std::shared_ptr<Box> Show(std::string_view title) override;

  std::vector<std::string> Titles() const;
  int Shown() const;
  int Hidden() const;
  // Whether a box was shown off the main thread, or one was hidden twice.
  bool Misused() const;

 private:
  class RecordedBox;
  void Hid(bool again);

  mutable std::mutex mutex_;
  std::vector<std::string> titles_;
  int hidden_ = 0;
  bool misused_ = false;
};

}  // namespace MelodeckTest
