/*
 * Draws the round progress indicator on a clear, non-opaque background: a faint disc ringed in
 * white, then a white pie wedge whose size follows Progress().
 */
#include "QuorvelsLib/LumoRoundProgressView.h"

#include <numbers>

#include "Platform/UIKit/UIGraphics.h"

namespace QuorvelsLib {

using UIKit::CGRect;

LumoRoundProgressView::LumoRoundProgressView(UIKit::ViewKey key) : UIProgressView(key, CGRect{0, 0, kSide, kSide}) {
  SetOpaque(false);
  SetBackgroundColor(UIKit::UIColor::ClearColor());
}

void LumoRoundProgressView::DrawRect(const CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect r = Bounds();
  // Inset by 2 points on each side so the 2-point stroke, centred on the ellipse edge, stays
  // inside the bounds.
  const CGRect circle{r.X() + 2, r.Y() + 2, r.Width() - 4, r.Height() - 4};
  context->SetRGBStrokeColor(1, 1, 1, 1);
  context->SetRGBFillColor(1, 1, 1, 0.1);
  context->SetLineWidth(2);
  context->FillEllipseInRect(circle);
  context->StrokeEllipseInRect(circle);

  constexpr double pi = std::numbers::pi;
  const UIKit::CGFloat centerX = r.Width() / 2, centerY = r.Height() / 2;
  // Matches the inset disc: for the 37-point side, (37 - 4) / 2 = 16.5.
  const UIKit::CGFloat radius = (r.Width() - 4) / 2;
  const UIKit::CGFloat start = -pi / 2;
  // The wedge starts at -pi/2, the top; progress 0.25 gives an end of 0, a quarter, and 1 gives
  // 3pi/2, the whole disc.
  const UIKit::CGFloat end = Progress() * 2 * pi - pi / 2;
  context->SetRGBFillColor(1, 1, 1, 1);
  context->MoveToPoint(centerX, centerY);
  context->AddArc(centerX, centerY, radius, start, end, false);
  context->ClosePath();
  context->FillPath();
}

}  // namespace QuorvelsLib
