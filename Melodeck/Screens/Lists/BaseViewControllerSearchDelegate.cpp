/*
 * Debounced search input for a list screen. Every text change starts a new search generation.
 * Empty text, or a delay of zero or less, filters at once. Otherwise the keystroke time is stored
 * and one repeating timer ticks until the delay has passed since the last keystroke, then filters
 * once. Ending editing or Cancel stops the timer and ends the search on the controller.
 */
#include "Melodeck/Screens/Lists/BaseViewControllerSearchDelegate.h"

#include <chrono>

#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {

// The timer's callback captures this, so it must be stopped before the delegate goes away.
BaseViewControllerSearchDelegate::~BaseViewControllerSearchDelegate() { StopWaiting(); }

void BaseViewControllerSearchDelegate::ForgetText() {
  StopWaiting();
  searchText_.clear();
}

void BaseViewControllerSearchDelegate::TextDidBeginEditing(UIKit::UISearchBar& bar) {
  bar.SetShowsCancelButton(true, true);
  controller_.SearchStarted();
}

void BaseViewControllerSearchDelegate::TextDidEndEditing(UIKit::UISearchBar& bar) {
  bar.SetShowsCancelButton(false, true);
  // Stopped first so a pending tick cannot start a filter after the search has ended.
  StopWaiting();
  controller_.SearchEnded();
}

void BaseViewControllerSearchDelegate::CancelButtonClicked(UIKit::UISearchBar& bar) {
  bar.SetShowsCancelButton(false, true);
  StopWaiting();
  controller_.SearchEnded();
  bar.ResignFirstResponder();
}

void BaseViewControllerSearchDelegate::TextDidChange(UIKit::UISearchBar&, const std::string& text) {
  searchText_ = text;
  // A new generation on every change drops results for the previous text, even while still
  // waiting.
  controller_.NewSearchGeneration();
  if (searchText_.empty() || delay_ <= Foundation::Duration::zero()) {
    FilterNow();
    return;
  }
  lastKeystroke_ = Foundation::CurrentClock().Now();
  StartWaiting();
}

void BaseViewControllerSearchDelegate::SearchButtonClicked(UIKit::UISearchBar&) { FilterNow(); }

void BaseViewControllerSearchDelegate::StartWaiting() {
  // Only one timer runs; later keystrokes just move lastKeystroke_, which pushes the filter back.
  if (timer_) return;
  timer_ = Foundation::NSTimer::ScheduledTimer(kTick, true, [this] { Tick(); });
}

void BaseViewControllerSearchDelegate::StopWaiting() {
  if (!timer_) return;
  timer_->Invalidate();
  timer_.reset();
}

void BaseViewControllerSearchDelegate::Tick() {
  const auto waited = Foundation::CurrentClock().Now() - lastKeystroke_;
  // Example: last keystroke at 1.0 s with a delay of 0.5 s; ticks before 1.5 s only log, and the
  // first tick at or after 1.5 s filters.
  if (waited < delay_) {
    Foundation::Log(ScreenTexts::LogSearchWaiting, std::chrono::duration<double>(waited).count());
    return;
  }
  FilterNow();
}

void BaseViewControllerSearchDelegate::FilterNow() {
  // Stopping the timer here makes each pause in typing run exactly one filter.
  StopWaiting();
  Foundation::Log(ScreenTexts::LogSearchRunning, searchText_.size());
  controller_.FilterSearch(searchText_);
}

}  // namespace Melodeck
