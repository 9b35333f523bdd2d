/*
 * Builds the divider from two sublayers of the view's layer: a gradient layer and, added after it
 * so it lies on top, an outline layer drawn by the nested Outline delegate. BoundsSizeChanged sets
 * both frames to the new bounds and asks the outline to redraw, and the destructor detaches the
 * delegate.
 */
#include "QuorvelsLib/HorizontalDividerView.h"

#include "Platform/CoreGraphics/CGContext.h"

namespace QuorvelsLib {

using UIKit::CGRect;
using UIKit::UIColor;

HorizontalDividerView::HorizontalDividerView(UIKit::ViewKey key, const CGRect& frame)
    : UIView(key, frame),
      gradient_(std::make_shared<QuartzCore::CAGradientLayer>()),
      outlineLayer_(std::make_shared<QuartzCore::CALayer>()) {
  gradient_->SetFrame(Bounds());
  gradient_->SetColors({UIColor::WhiteColor()->CGColor(), UIColor::LightGrayColor()->CGColor()});
  Layer().AddSublayer(gradient_);
  outlineLayer_->SetFrame(Bounds());
  outlineLayer_->SetDelegate(&outline_);
  Layer().AddSublayer(outlineLayer_);
}

// The outline layer is held by a shared pointer and may outlive the view, so it must not keep
// pointing at outline_, a member that ends with the view.
HorizontalDividerView::~HorizontalDividerView() { outlineLayer_->SetDelegate(nullptr); }

void HorizontalDividerView::BoundsSizeChanged(UIKit::CGSize oldSize) {
  UIView::BoundsSizeChanged(oldSize);
  gradient_->SetFrame(Bounds());
  outlineLayer_->SetFrame(Bounds());
  // Only the outline is redrawn: its stroke is computed from the bounds at drawing time.
  outlineLayer_->SetNeedsDisplay();
}

void HorizontalDividerView::Outline::DrawLayerInContext(QuartzCore::CALayer& layer, CoreGraphics::CGContext& context) {
  const CGRect b = layer.Bounds();
  // Saving and restoring keeps the stroke and fill settings from leaking into whatever else draws
  // in this context.
  context.SaveGState();
  context.SetStrokeColor(UIColor::BlackColor()->CGColor());
  context.SetLineWidth(1);
  context.SetFillColor(UIColor::ClearColor()->CGColor());
  context.StrokeRect({b.X() - 1, b.Y() - 1, b.Width() - 1, b.Height() - 1});
  context.RestoreGState();
}

}  // namespace QuorvelsLib
