#pragma once
// An abstract view controller with one view per orientation (portrait,
// landscape left, landscape right) that shows the one matching the
// interface orientation, over its own view's frame, when its view loads,
// when it is about to appear and after each rotation; OnViewSet runs after
// every such update. Upside down (and anything else) keeps the view shown.
//
// It only turns to the two landscape orientations: once the interface is in
// landscape it stays there, and the portrait view shows only when the view
// loads or appears while the interface is in portrait.
//
// The subclass sets the three views; the controller adds and removes them
// but never makes or lets go of them. A view never set is skipped. Main
// thread only, in the controller callbacks.

#include <memory>

#include "Platform/UIKit/UIViewController.h"

namespace TableDialog {

class DialogRotatingViewController : public UIKit::UIViewController {
 public:
  DialogRotatingViewController() = default;

  const std::shared_ptr<UIKit::UIView>& PortraitView() const noexcept { return portraitView_; }
  void SetPortraitView(std::shared_ptr<UIKit::UIView> view) { portraitView_ = std::move(view); }
  const std::shared_ptr<UIKit::UIView>& LandscapeLeftView() const noexcept { return landscapeLeftView_; }
  void SetLandscapeLeftView(std::shared_ptr<UIKit::UIView> view) { landscapeLeftView_ = std::move(view); }
  const std::shared_ptr<UIKit::UIView>& LandscapeRightView() const noexcept { return landscapeRightView_; }
  void SetLandscapeRightView(std::shared_ptr<UIKit::UIView> view) { landscapeRightView_ = std::move(view); }

  // Logs the interface orientation, shows its view (none for upside down),
  // then OnViewSet.
  void SetView();
  // Makes `view` the one shown, over this controller's view's frame (a null
  // view only takes the others away).
  void ShowView(const std::shared_ptr<UIKit::UIView>& view);
  // Takes the three views off the screen.
  void RemoveViews();

  void ViewDidLoad() override;
  void ViewWillAppear(bool animated) override;
  void ViewDidDisappear(bool animated) override;
  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) override;
  void DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) override;

 protected:
  // Runs after every SetView, whether the view changed or not.
  virtual void OnViewSet() = 0;

 private:
  std::shared_ptr<UIKit::UIView> portraitView_;
  std::shared_ptr<UIKit::UIView> landscapeLeftView_;
  std::shared_ptr<UIKit::UIView> landscapeRightView_;
};

}  // namespace TableDialog
