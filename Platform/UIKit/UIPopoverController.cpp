/*
 * Shows a content controller's view as a subview of the presenting view's window, sized to
 * kContentSize but no larger than the window, and removes it on Dismiss. visible_ stops Dismiss,
 * including the one in the destructor, from removing a view that is not shown.
 */
#include "Platform/UIKit/UIPopoverController.h"

#include <algorithm>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {

// Takes the content view out of the window when the popover goes away while shown.
UIPopoverController::~UIPopoverController() { Dismiss(false); }

void UIPopoverController::PresentFromRect(const CGRect& rect, UIView& view, unsigned arrowDirections, bool) {
  Foundation::AssertMainThread();
  UIWindow* window = view.Window();
  if (!window || !content_) return;
  const CGRect from = view.ConvertRectToView(rect, window);
  presentedFrom_ = from;
  arrowDirections_ = arrowDirections;
  const CGRect bounds = window->Bounds();
  // Capping the size at the window's keeps the clamp ranges below from being inverted.
  const CGFloat width = std::min(kContentSize.Width, bounds.Width());
  const CGFloat height = std::min(kContentSize.Height, bounds.Height());
  // The left edges line up and the top sits at the rectangle's bottom, pulled back inside the
  // window. For example, a 768-point-wide window and x 600 give x 448.
  const CGFloat x = std::clamp(from.X(), bounds.X(), bounds.MaxX() - width);
  const CGFloat y = std::clamp(from.MaxY(), bounds.Y(), bounds.MaxY() - height);
  const auto& shown = content_->View();
  shown->SetFrame({x, y, width, height});
  // A controller whose view goes straight into a visible window appears.
  window->AddSubview(shown);
  visible_ = true;
}

void UIPopoverController::Dismiss(bool) {
  Foundation::AssertMainThread();
  if (!visible_) return;
  visible_ = false;
  if (content_) content_->View()->RemoveFromSuperview();
}

}  // namespace UIKit
