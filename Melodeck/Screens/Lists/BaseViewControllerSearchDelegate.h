#pragma once
// The list screens' search bar delegate: shows the bar's Cancel button while
// editing and debounces typing, so a screen filters once a pause in typing
// has lasted Delay(), not at every key.
//
// Debounce: a non-empty text change notes the time of the key and, unless
// one is waiting, starts a repeating main-queue timer of Tick(); the first
// tick at least Delay() after the last key filters once, with the text as it
// is then, and stops the timer. An empty text, and the Search key, filter at
// once (the Search key also stops a waiting timer). Every text change and
// every end of the search makes results still being computed stale (the
// controller's search generation).
//
// Main thread only; times are read on Foundation::CurrentClock(). Owned by
// its controller, which outlives it.

#include <memory>
#include <string>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UISearchBar.h"

namespace Melodeck {

class BaseViewController;

class BaseViewControllerSearchDelegate : public UIKit::UISearchBarDelegate {
 public:
  static constexpr Foundation::Duration kTick = std::chrono::milliseconds(500);
  static constexpr Foundation::Duration kDelay = std::chrono::seconds(1);

  explicit BaseViewControllerSearchDelegate(BaseViewController& controller) : controller_(controller) {}
  ~BaseViewControllerSearchDelegate() override;

  const std::string& SearchText() const noexcept { return searchText_; }
  Foundation::MonoTime LastKeystroke() const noexcept { return lastKeystroke_; }
  bool WorkerRunning() const noexcept { return timer_ != nullptr; }
  // The quiet time after the last key before the filter runs; 0 filters at
  // every key.
  Foundation::Duration Delay() const noexcept { return delay_; }
  void SetDelay(Foundation::Duration delay) noexcept { delay_ = delay; }

  // The search has ended: its text is forgotten and no filter waits.
  void ForgetText();

  void TextDidBeginEditing(UIKit::UISearchBar& bar) override;
  void TextDidEndEditing(UIKit::UISearchBar& bar) override;
  void TextDidChange(UIKit::UISearchBar& bar, const std::string& text) override;
  void SearchButtonClicked(UIKit::UISearchBar& bar) override;
  void CancelButtonClicked(UIKit::UISearchBar& bar) override;

 private:
  void StartWaiting();
  void StopWaiting();
  void Tick();
  void FilterNow();

  BaseViewController& controller_;
  std::string searchText_;
  Foundation::MonoTime lastKeystroke_{};
  Foundation::Duration delay_ = kDelay;
  std::shared_ptr<Foundation::NSTimer> timer_;  // set while a filter waits
};

}  // namespace Melodeck
