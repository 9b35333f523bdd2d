/*
 * Draws the back button as a single path, running from a point at mid-height on the left to
 * rounded corners on the right, then draws the title inside the plate to the right of the point.
 * Both measuring and drawing use the one bold 12-point font together with the constants below.
 * State changes redraw the button through StateChanged, and DrawRect reads the control state to
 * pick an alpha.
 */
#include "Platform/UIKit/UINavigationBackButton.h"

#include <cmath>

#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace UIKit {
namespace {

constexpr CGFloat kPoint = 12;  // how far the point reaches into the plate
constexpr CGFloat kPadding = 8;
constexpr CGFloat kHeight = 30;

const UIFontPtr& TitleFont() {
  // The same font object serves SizeThatFits and DrawRect, so the measured width and the drawn
  // width agree.
  static const UIFontPtr font = UIFont::BoldSystemFontOfSize(12);
  return font;
}

}  // namespace

UINavigationBackButton::UINavigationBackButton(ViewKey key, std::string title)
    : UIControl(key), title_(std::move(title)) {
  SetBackgroundColor(nullptr);
  SetOpaque(false);
}

void UINavigationBackButton::SetTitle(std::string title) {
  title_ = std::move(title);
  SetNeedsDisplay();
}

CGSize UINavigationBackButton::SizeThatFits(CGSize) const {
  // For example, a title 40.3 points wide gives 41 + 12 + 16, which is 69 points across.
  return {std::ceil(SizeWithFont(title_, *TitleFont()).Width) + kPoint + 2 * kPadding, kHeight};
}

void UINavigationBackButton::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds().Inset(0.5, 0.5);
  // The disabled alpha of 0.4 takes precedence over the highlighted 0.6.
  const CGFloat alpha = Enabled() ? (Highlighted() ? 0.6 : 1) : 0.4;
  const CGFloat radius = 5;
  CoreGraphics::CGPath plate;
  plate.MoveToPoint(b.MinX(), b.MidY());
  plate.AddLineToPoint(b.MinX() + kPoint, b.MinY());
  plate.AddArcToPoint(b.MaxX(), b.MinY(), b.MaxX(), b.MaxY(), radius);
  plate.AddArcToPoint(b.MaxX(), b.MaxY(), b.MinX() + kPoint, b.MaxY(), radius);
  plate.AddLineToPoint(b.MinX() + kPoint, b.MaxY());
  plate.CloseSubpath();
  context->AddPath(plate);
  context->SetRGBFillColor(1, 1, 1, 0.15 * alpha);
  context->SetRGBStrokeColor(0, 0, 0, 0.5 * alpha);
  context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
  const CGSize size = SizeWithFont(title_, *TitleFont());
  context->SetRGBFillColor(1, 1, 1, alpha);
  // The text box starts half a padding past the point and leaves half a padding on the right. When
  // the bar narrows the button, the title is tail-truncated inside it.
  const CGRect text(b.MinX() + kPoint + kPadding / 2, std::floor(b.MidY() - size.Height / 2),
                    b.Width() - kPoint - kPadding, size.Height);
  DrawInRect(title_, text, *TitleFont(), UILineBreakMode::TailTruncation, UITextAlignment::Center);
}

}  // namespace UIKit
