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
// The subclass sets the three views (see OrientationViewsController). Main
// thread only, in the controller callbacks.

#include <memory>

#include "TableDialog/OrientationViewsController.h"

namespace TableDialog {

class DialogRotatingViewController : public OrientationViewsController {
 public:
  DialogRotatingViewController() = default;

  // Logs the interface orientation, shows its view (none for upside down),
  // then OnViewSet.
  void SetView();

  void ViewDidLoad() override;
  void ViewWillAppear(bool animated) override;
  void ViewDidDisappear(bool animated) override;
  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) override;
  void DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) override;

 protected:
  // Runs after every SetView, whether the view changed or not.
  virtual void OnViewSet() = 0;
};

}  // namespace TableDialog
