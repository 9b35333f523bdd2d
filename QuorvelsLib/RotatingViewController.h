#pragma once
// A view controller with one view per interface orientation: portrait,
// landscape left and landscape right. Each time it is about to appear and
// after each rotation it shows the view of the current orientation over its
// own view's frame, then runs OnViewSet, which a subclass implements.
//
// The subclass sets the three views (see OrientationViewsController).
// Upside down and unknown orientations keep the view shown before, but when
// nothing is shown yet the portrait view is. Only portrait and the two
// landscape orientations are allowed to turn to. Main thread only, in the
// controller callbacks.

#include <any>
#include <memory>

#include "TableDialog/OrientationViewsController.h"

namespace QuorvelsLib {

class RotatingViewController : public TableDialog::OrientationViewsController {
 public:
  RotatingViewController() = default;

  // Three references for the subclass's own use; never read here.
  const std::any& FirstTag() const noexcept { return firstTag_; }
  void SetFirstTag(std::any tag) { firstTag_ = std::move(tag); }
  const std::any& SecondTag() const noexcept { return secondTag_; }
  void SetSecondTag(std::any tag) { secondTag_ = std::move(tag); }
  const std::any& ThirdTag() const noexcept { return thirdTag_; }
  void SetThirdTag(std::any tag) { thirdTag_ = std::move(tag); }

  // True from ViewWillAppear until ViewDidDisappear.
  bool IsVisible() const noexcept { return isVisible_; }
  void SetIsVisible(bool visible) noexcept { isVisible_ = visible; }

  // Shows the view of the current interface orientation, then OnViewSet.
  void SetView();

  // Shows nothing: the first view comes with the first appearance.
  void ViewDidLoad() override {}
  void ViewWillAppear(bool animated) override;
  void ViewDidDisappear(bool animated) override;
  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) override;
  void DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) override;

 protected:
  // Runs after every SetView, whether the view changed or not.
  virtual void OnViewSet() = 0;

 private:
  std::any firstTag_;
  std::any secondTag_;
  std::any thirdTag_;
  bool isVisible_ = false;
};

}  // namespace QuorvelsLib
