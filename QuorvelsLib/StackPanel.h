#pragma once
// A view that stacks its subviews from the top, one under the other, with
// Padding (10) around and between them, laid out whenever a subview is
// added or removed. The layout is in the panel's bounds: the frame only
// places the panel. Each subview keeps its size; with FullWidth its width
// becomes the panel's width less the padding on both sides. When an owner
// scroll view is set, its content size becomes the widest subview's width
// by the bottom of the stack (the last subview's bottom plus the padding).
//
// Ownership: the owner is held weakly (it usually contains the panel).
// Main thread only.

#include <memory>

#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIView.h"

namespace QuorvelsLib {

class StackPanel : public UIKit::UIView {
 public:
  explicit StackPanel(UIKit::ViewKey key, const UIKit::CGRect& frame = {});

  UIKit::CGFloat Padding() const noexcept { return padding_; }
  void SetPadding(UIKit::CGFloat padding) noexcept { padding_ = padding; }
  bool FullWidth() const noexcept { return fullWidth_; }
  void SetFullWidth(bool fullWidth) noexcept { fullWidth_ = fullWidth; }
  std::shared_ptr<UIKit::UIScrollView> Owner() const { return owner_.lock(); }
  void SetOwner(const std::shared_ptr<UIKit::UIScrollView>& owner) { owner_ = owner; }

  // Stacks the subviews as described above.
  void Layout() { LayoutWithout(nullptr); }

  void DidAddSubview(UIKit::UIView* subview) override;
  // Lays out as if the leaving subview were already gone, so it leaves no gap.
  void WillRemoveSubview(UIKit::UIView* subview) override;

 private:
  void LayoutWithout(const UIKit::UIView* leaving);

  std::weak_ptr<UIKit::UIScrollView> owner_;
  UIKit::CGFloat padding_ = 10;
  bool fullWidth_ = false;
};

}  // namespace QuorvelsLib
