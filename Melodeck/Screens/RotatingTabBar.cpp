/*
 * A tab bar controller that allows every orientation, draws a small triangle marker over the
 * selected tab, and tells subscribers after each rotation. Handlers are kept with their ids under
 * a mutex. A rotation runs a copy of them, so a handler may add or remove handlers without
 * deadlocking. The marker is made on first appearance. That appearance also makes the controller
 * its own delegate, so tab taps move the marker.
 */
#include "Melodeck/Screens/RotatingTabBar.h"

#include <algorithm>

namespace Melodeck {

using UIKit::CGFloat;

RotatingTabBar::RotatingTabBar(int tabCount) : tabCount_(tabCount) {}

RotatingTabBar::HandlerId RotatingTabBar::AddRotated(RotatedHandler handler) {
  std::lock_guard lock(rotatedMutex_);
  // Ids come from a counter that only increases, so a removed handler's id is not handed out
  // again.
  const HandlerId id = nextHandler_++;
  rotated_.emplace_back(id, std::move(handler));
  return id;
}

void RotatingTabBar::RemoveRotated(HandlerId id) {
  std::lock_guard lock(rotatedMutex_);
  // An unknown or already removed id changes nothing.
  std::erase_if(rotated_, [id](const auto& entry) { return entry.first == id; });
}

bool RotatingTabBar::ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation) { return true; }

void RotatingTabBar::DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) {
  UITabBarController::DidRotateFromInterfaceOrientation(fromOrientation);
  PositionMarker(false);
  std::vector<std::pair<HandlerId, RotatedHandler>> handlers;
  {
    std::lock_guard lock(rotatedMutex_);
    // Copied under the lock and run after it is released; a handler removed during this rotation
    // still runs this once.
    handlers = rotated_;
  }
  for (const auto& [id, handler] : handlers) handler(*this);
}

void RotatingTabBar::ViewWillAppear(bool animated) {
  UITabBarController::ViewWillAppear(animated);
  // Later appearances keep the first marker and delegate instead of stacking new ones.
  if (marker_) return;
  marker_ = UIKit::MakeView<TriangleView>(UIKit::UIColor::FromRGBA(0.26, 0.26, 0.26), UIKit::UIColor::BlackColor());
  View()->AddSubview(marker_);
  SetDelegate(std::dynamic_pointer_cast<UIKit::UITabBarControllerDelegate>(shared_from_this()));
  PositionMarker(false);
}

void RotatingTabBar::DidSelectViewController(UIKit::UITabBarController&, UIKit::UIViewController& selected) {
  const auto& tabs = ViewControllers();
  const auto found = std::find_if(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab.get() == &selected; });
  // A controller that is not one of the tabs leaves the marker where it was.
  if (found == tabs.end()) return;
  markerIndex_ = static_cast<int>(found - tabs.begin());
  PositionMarker(true);
}

void RotatingTabBar::PositionMarker(bool animated) {
  if (!marker_) return;
  int tabs = static_cast<int>(ViewControllers().size());
  // Before the view controllers are set, the configured count keeps the width from being divided
  // by zero.
  if (tabs == 0) tabs = tabCount_;
  const UIKit::CGRect bounds = View()->Frame();
  const CGFloat tabWidth = bounds.Width() / tabs;
  // For width 320 and 5 tabs, tabWidth is 64; at index 2, x = 128 + 27 = 155, centring the
  // 10-point marker in its tab.
  const CGFloat x = tabWidth * markerIndex_ + (tabWidth - 10) / 2;
  // Puts the 6-point marker's top 4 points above the tab bar, so it overlaps the bar by 2.
  const CGFloat y = bounds.Height() - TabBar()->Frame().Height() - 4;
  if (animated) {
    UIKit::UIView::BeginAnimations();
    UIKit::UIView::SetAnimationCurve(UIKit::UIViewAnimationCurve::EaseInOut);
  }
  marker_->SetFrame({x, y, 10, 6});
  View()->BringSubviewToFront(marker_.get());
  if (animated) UIKit::UIView::CommitAnimations();
}

}  // namespace Melodeck
