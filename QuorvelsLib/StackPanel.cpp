/*
 * Lays out the stack whenever the subview list changes. DidAddSubview lays out after the base has
 * added the view. WillRemoveSubview lays out before the removal and skips the leaving view,
 * stacking subviews in the order Subviews lists them.
 */
#include "QuorvelsLib/StackPanel.h"

#include <algorithm>

namespace QuorvelsLib {

StackPanel::StackPanel(UIKit::ViewKey key, const UIKit::CGRect& frame) : UIView(key, frame) {}

void StackPanel::DidAddSubview(UIKit::UIView* subview) {
  UIView::DidAddSubview(subview);
  Layout();
}

void StackPanel::WillRemoveSubview(UIKit::UIView* subview) {
  UIView::WillRemoveSubview(subview);
  LayoutWithout(subview);
}

void StackPanel::LayoutWithout(const UIKit::UIView* leaving) {
  const UIKit::CGRect bounds = Bounds();
  UIKit::CGFloat y = bounds.Y() + padding_;
  UIKit::CGFloat widest = 0;
  for (const auto& subview : Subviews()) {
    if (subview.get() == leaving) continue;
    UIKit::CGRect frame = subview->Frame();
    // The full width is set before the widest is taken, so with FullWidth the owner's content
    // width is the bounds width less twice the padding.
    if (fullWidth_) frame.Size.Width = bounds.Width() - 2 * padding_;
    frame.Origin = {bounds.X() + padding_, y};
    subview->SetFrame(frame);
    widest = std::max(widest, frame.Width());
    y += frame.Height() + padding_;
  }
  if (const auto owner = owner_.lock()) owner->SetContentSize({widest, y});
}

}  // namespace QuorvelsLib
