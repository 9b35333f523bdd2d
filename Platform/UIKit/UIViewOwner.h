#pragma once
// What the view tree tells the controller that owns a view (see
// UIView::SetViewControllerResponder): the owned view's place on screen
// changed, or the window it sits in directly changed size. Controllers run
// their appearance and rotation callbacks from these. Main thread only.

namespace UIKit {

class UIView;

class UIViewOwner {
 public:
  // After the owned view moved into or out of a window, or after the window
  // it is a direct subview of was shown or hidden.
  virtual void OwnedViewPlacementChanged() = 0;
  // After the window the owned view is a direct subview of changed size.
  virtual void OwnedViewWindowResized() = 0;
  // The owned view, or null while it is not loaded.
  virtual const UIView* OwnedView() const noexcept = 0;

 protected:
  ~UIViewOwner() = default;
};

}  // namespace UIKit
