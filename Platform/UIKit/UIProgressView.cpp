/*
 * Draws a rounded track and a blue fill whose width follows the progress, from 0 to 1. SetProgress
 * clamps its input and redraws only on a change; the style only picks the track colour.
 */
#include "Platform/UIKit/UIProgressView.h"

#include <algorithm>

#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {

// A null background leaves the corners outside the rounded track unpainted.
UIProgressView::UIProgressView(ViewKey key, const CGRect& frame) : UIView(key, frame) { SetBackgroundColor(nullptr); }

UIProgressView::UIProgressView(ViewKey key, UIProgressViewStyle style) : UIProgressView(key, CGRect(0, 0, 150, 9)) {
  style_ = style;
}

void UIProgressView::SetProgress(float progress) {
  progress = std::clamp(progress, 0.0f, 1.0f);
  // Compared after clamping, so 1.5 when already at 1 counts as no change.
  if (progress == progress_) return;
  progress_ = progress;
  SetNeedsDisplay();
}

void UIProgressView::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  // The half-point inset keeps the stroked edge in from the bounds.
  const CGRect b = Bounds().Inset(0.5, 0.5);
  const CGFloat radius = b.Height() / 2;
  CoreGraphics::CGPath track;
  track.AddRoundedRect(b, radius);
  context->AddPath(track);
  if (style_ == UIProgressViewStyle::Bar) {
    context->SetRGBFillColor(0.75, 0.75, 0.75, 1);
  } else {
    context->SetRGBFillColor(1, 1, 1, 1);
  }
  context->SetRGBStrokeColor(0.45, 0.45, 0.45, 1);
  context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
  // At zero progress only the track is drawn.
  if (progress_ <= 0) return;
  CoreGraphics::CGPath fill;
  // The fill is at least as wide as it is tall, so a small progress still draws round caps. For
  // example, 149 * 0.02 = 2.98 is widened to 8.
  fill.AddRoundedRect({b.X(), b.Y(), std::max(b.Width() * progress_, b.Height()), b.Height()}, radius);
  context->AddPath(fill);
  context->SetRGBFillColor(0.15, 0.45, 0.9, 1);
  context->FillPath();
}

}  // namespace UIKit
