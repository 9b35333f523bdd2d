/*
 * Fills a bar's rectangle with a two-colour vertical gradient chosen by tint or style, then draws
 * a one-unit hairline at its top or bottom edge.
 */
#include "Platform/UIKit/UIBarBackground.h"

#include <algorithm>

#include "Platform/CoreGraphics/CGGradient.h"

namespace UIKit {

void DrawBarBackground(CoreGraphics::CGContext& context, const CGRect& b, UIBarStyle style, const UIColorPtr& tint,
                       bool translucent, UIBarEdge hairline) {
  CoreGraphics::CGColor top, bottom;
  if (tint) {
    const CoreGraphics::CGColor t = tint->CGColor();
    // The top colour is the tint lightened by 0.2 per channel, capped at 1: a tint of (0.9, 0.5,
    // 0.1) gives (1.0, 0.7, 0.3).
    top = {std::min(t.Red + 0.2, 1.0), std::min(t.Green + 0.2, 1.0), std::min(t.Blue + 0.2, 1.0), 1};
    bottom = t.WithAlpha(1);
  } else if (style == UIBarStyle::Default) {
    top = {0.69, 0.74, 0.80, 1};
    bottom = {0.43, 0.52, 0.63, 1};
  } else {
    top = {0.25, 0.25, 0.25, 1};
    bottom = {0.02, 0.02, 0.02, 1};
  }
  // Either the BlackTranslucent style or the translucent flag gives 0.6.
  const CGFloat alpha = style == UIBarStyle::BlackTranslucent || translucent ? 0.6 : 1;
  const CoreGraphics::CGColor colors[] = {top.WithAlpha(alpha), bottom.WithAlpha(alpha)};
  // The clip to the bar is saved and restored so it only bounds the gradient.
  context.SaveGState();
  context.ClipToRect(b);
  context.DrawLinearGradient(CoreGraphics::CGGradient(colors), {b.MidX(), b.MinY()}, {b.MidX(), b.MaxY()}, 0);
  context.RestoreGState();
  // The hairline is half as opaque as the bar: 0.3 when translucent, 0.5 otherwise.
  context.SetRGBFillColor(0, 0, 0, 0.5 * alpha);
  // Both positions are inside the rectangle: its first row or its last.
  const CGFloat y = hairline == UIBarEdge::Top ? b.Y() : b.MaxY() - 1;
  context.FillRect({b.X(), y, b.Width(), 1});
}

}  // namespace UIKit
