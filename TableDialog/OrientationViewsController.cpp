/*
 * Swaps views on the controller's view. ShowView clears all three views and adds one, RemoveViews
 * only clears them, and ViewFor maps an orientation to its slot.
 */
#include "TableDialog/OrientationViewsController.h"

namespace TableDialog {

using UIKit::UIInterfaceOrientation;

void OrientationViewsController::ShowView(const std::shared_ptr<UIKit::UIView>& view) {
  // All three come off first, so afterwards at most one of them is on this view. The frame copied
  // is the controller view's frame, not its bounds.
  RemoveViews();
  if (!view) return;
  const auto& own = View();
  view->SetFrame(own->Frame());
  own->AddSubview(view);
}

void OrientationViewsController::RemoveViews() {
  for (const auto* view : {&portraitView_, &landscapeLeftView_, &landscapeRightView_}) {
    if (*view) (*view)->RemoveFromSuperview();
  }
}

const std::shared_ptr<UIKit::UIView>* OrientationViewsController::ViewFor(
    UIInterfaceOrientation orientation) const noexcept {
  switch (orientation) {
    case UIInterfaceOrientation::Portrait: return &portraitView_;
    case UIInterfaceOrientation::LandscapeRight: return &landscapeRightView_;
    case UIInterfaceOrientation::LandscapeLeft: return &landscapeLeftView_;
    case UIInterfaceOrientation::PortraitUpsideDown: break;
  }
  return nullptr;
}

bool OrientationViewsController::ShowsOneOfTheViews() const noexcept {
  // Checked first so that asking never loads the view.
  if (!IsViewLoaded()) return false;
  for (const auto* view : {&portraitView_, &landscapeLeftView_, &landscapeRightView_}) {
    if (*view && (*view)->Superview() != nullptr) return true;
  }
  return false;
}

}  // namespace TableDialog
