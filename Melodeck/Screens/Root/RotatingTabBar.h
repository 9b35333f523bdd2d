#pragma once
// The tab bar controller of the root screen: it turns to every orientation
// and keeps a small triangle marker over the top edge of the selected tab.
//
// The marker is made at the first appearance and follows the user's tab
// selections (animated) and rotations (at once, then Rotated is raised).
// Selecting a tab in code does not move it. Main thread only, except adding
// and removing Rotated handlers, which any thread may do.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Melodeck/Screens/Root/TriangleView.h"
#include "Platform/UIKit/UITabBarController.h"

namespace Melodeck {

class RotatingTabBar : public UIKit::UITabBarController, public UIKit::UITabBarControllerDelegate {
 public:
  using RotatedHandler = std::function<void(RotatingTabBar& sender)>;
  using HandlerId = std::uint64_t;

  // `tabCount`: the number of tabs the marker assumes while no controllers
  // are set.
  explicit RotatingTabBar(int tabCount = 5);

  // Null until the tab bar first appears.
  const std::shared_ptr<TriangleView>& Marker() const noexcept { return marker_; }
  // The tab the marker stands over.
  int MarkerIndex() const noexcept { return markerIndex_; }
  int TabCount() const noexcept { return tabCount_; }

  // Raised after every rotation of the interface, once the marker has moved.
  HandlerId AddRotated(RotatedHandler handler);
  void RemoveRotated(HandlerId id);

  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) override;
  void DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) override;
  void ViewWillAppear(bool animated) override;
  // A tab the user selected.
  void DidSelectViewController(UIKit::UITabBarController& tabBar, UIKit::UIViewController& selected) override;

  // Puts the marker over the tab at MarkerIndex: 10 x 6 points, centred on
  // the tab, its top 4 points above the tab bar (so it overlaps the bar by
  // 2). Nothing before the marker exists.
  void PositionMarker(bool animated);

 private:
  const int tabCount_;
  int markerIndex_ = 0;
  std::shared_ptr<TriangleView> marker_;
  std::mutex rotatedMutex_;
  HandlerId nextHandler_ = 1;
  std::vector<std::pair<HandlerId, RotatedHandler>> rotated_;  // guarded by rotatedMutex_
};

}  // namespace Melodeck
