/*
 * Shows a UIImage by setting it as its layer's contents, with the layer's gravity following the
 * content mode. The setters for the image, the highlighted image and the highlighted state all
 * call Show. Show picks the highlighted image only while highlighted and when one is set, and
 * passes the image's scale to the layer.
 */
#include "Platform/UIKit/UIImageView.h"

#include "Platform/Foundation/Contracts.h"

namespace UIKit {
namespace {

QuartzCore::CAContentsGravity Gravity(UIViewContentMode mode) {
  using G = QuartzCore::CAContentsGravity;
  switch (mode) {
    case UIViewContentMode::ScaleToFill:
    // Redraw has no gravity of its own, so it fills the layer like ScaleToFill.
    case UIViewContentMode::Redraw: return G::Resize;
    case UIViewContentMode::ScaleAspectFit: return G::ResizeAspect;
    case UIViewContentMode::ScaleAspectFill: return G::ResizeAspectFill;
    case UIViewContentMode::Center: return G::Center;
    case UIViewContentMode::Top: return G::Top;
    case UIViewContentMode::Bottom: return G::Bottom;
    case UIViewContentMode::Left: return G::Left;
    case UIViewContentMode::Right: return G::Right;
    case UIViewContentMode::TopLeft: return G::TopLeft;
    case UIViewContentMode::TopRight: return G::TopRight;
    case UIViewContentMode::BottomLeft: return G::BottomLeft;
    case UIViewContentMode::BottomRight: return G::BottomRight;
  }
  // Reached only for a value outside the listed enumerators.
  return G::Resize;
}

}  // namespace

// Touches are turned off here, so both constructors start non-interactive.
UIImageView::UIImageView(ViewKey key, const CGRect& frame) : UIView(key, frame) { SetUserInteractionEnabled(false); }

UIImageView::UIImageView(ViewKey key, UIImagePtr image)
    : UIImageView(key, CGRect({0, 0}, image ? image->Size() : CGSize())) {
  SetImage(std::move(image));
}

void UIImageView::Show() {
  const UIImagePtr& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  // With no image the layer's contents are cleared, at scale 1.
  Layer().SetContents(shown ? shown->CGImage() : nullptr, shown ? shown->Scale() : 1);
}

void UIImageView::SetImage(UIImagePtr image) {
  Foundation::AssertMainThread();
  image_ = std::move(image);
  Show();
}

void UIImageView::SetHighlightedImage(UIImagePtr image) {
  highlightedImage_ = std::move(image);
  Show();
}

void UIImageView::SetHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  Show();
}

void UIImageView::SetContentMode(UIViewContentMode mode) {
  UIView::SetContentMode(mode);
  Layer().SetContentsGravity(Gravity(mode));
}

// Ignores the offered size: the natural size is the plain image's point size, even while
// highlighted.
CGSize UIImageView::SizeThatFits(CGSize) const { return image_ ? image_->Size() : CGSize(); }

}  // namespace UIKit
