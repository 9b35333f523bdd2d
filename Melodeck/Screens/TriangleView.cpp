/*
 * Fills a point-up triangle spanning the whole bounds with the fill colour, then strokes its two
 * upper edges in the edge colour.
 */
#include "Melodeck/Screens/TriangleView.h"

#include "Platform/UIKit/UIGraphics.h"

namespace Melodeck {

TriangleView::TriangleView(UIKit::ViewKey key, UIKit::UIColorPtr fillColor, UIKit::UIColorPtr edgeColor)
    : UIView(key), fillColor_(std::move(fillColor)), edgeColor_(std::move(edgeColor)) {
  SetOpaque(false);
}

void TriangleView::DrawRect(const UIKit::CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  // With no current graphics context, nothing is drawn.
  if (!context) return;
  const UIKit::CGFloat w = Bounds().Width();
  const UIKit::CGFloat h = Bounds().Height();
  fillColor_->Set();
  context->BeginPath();
  context->MoveToPoint(0, h);
  context->AddLineToPoint(w / 2, 0);
  context->AddLineToPoint(w, h);
  context->ClosePath();
  context->FillPath();
  edgeColor_->Set();
  context->BeginPath();
  // The stroke ends at height w/2, not h. For the 10 x 6 marker it stops at y = 5, one point above
  // the base.
  context->MoveToPoint(0, w / 2);
  context->AddLineToPoint(w / 2, 0);
  context->AddLineToPoint(w, w / 2);
  context->StrokePath();
}

}  // namespace Melodeck
