#pragma once
// A view controller that holds one view per interface orientation (portrait,
// landscape left, landscape right) and swaps them: it shows one at a time
// over its own view's frame. When it swaps, and which orientations it turns
// to, is each subclass's own rule.
//
// The subclass sets the three views; the controller adds and removes them
// but never makes or lets go of them. A view never set is skipped. Main
// thread only, in the controller callbacks.

#include <memory>

#include "Platform/UIKit/UIViewController.h"

namespace TableDialog {

class OrientationViewsController : public UIKit::UIViewController {
 public:
  const std::shared_ptr<UIKit::UIView>& PortraitView() const noexcept { return portraitView_; }
  void SetPortraitView(std::shared_ptr<UIKit::UIView> view) { portraitView_ = std::move(view); }
  const std::shared_ptr<UIKit::UIView>& LandscapeLeftView() const noexcept { return landscapeLeftView_; }
  void SetLandscapeLeftView(std::shared_ptr<UIKit::UIView> view) { landscapeLeftView_ = std::move(view); }
  const std::shared_ptr<UIKit::UIView>& LandscapeRightView() const noexcept { return landscapeRightView_; }
  void SetLandscapeRightView(std::shared_ptr<UIKit::UIView> view) { landscapeRightView_ = std::move(view); }

  // Makes `view` the one shown, over this controller's view's frame (a null
  // view only takes the others away). Loads the view.
  void ShowView(const std::shared_ptr<UIKit::UIView>& view);
  // Takes the three views off the screen.
  void RemoveViews();

 protected:
  OrientationViewsController() = default;

  // The view slot of `orientation`: portrait or one of the landscapes; null
  // for upside down, which has no view of its own.
  const std::shared_ptr<UIKit::UIView>* ViewFor(UIKit::UIInterfaceOrientation orientation) const noexcept;
  // True when the view is loaded and one of the three is on it or elsewhere
  // in a view tree.
  bool ShowsOneOfTheViews() const noexcept;

 private:
  std::shared_ptr<UIKit::UIView> portraitView_;
  std::shared_ptr<UIKit::UIView> landscapeLeftView_;
  std::shared_ptr<UIKit::UIView> landscapeRightView_;
};

}  // namespace TableDialog
