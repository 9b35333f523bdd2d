/*
 * Sizes and draws one bar button item. SizeThatFits and DrawRect choose in the same order: a
 * system picture first, then the item's image, then its display title. So a system item with a
 * picture ignores any image, title or style it holds. Refresh copies the item's enabled state and
 * asks for a redraw, and a touch up inside calls the item's Trigger.
 */
#include "Platform/UIKit/UIBarButtonItemView.h"

#include <cmath>

#include "Platform/UIKit/UIBarGlyph.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace UIKit {
namespace {

// The plate behind a bordered or done-style title is always 30 tall and centred on the bounds,
// whatever the bar's height.
constexpr CGFloat kPlateHeight = 30;
constexpr CGFloat kGlyphSize = 20;

const UIFontPtr& ItemFont() {
  // Made once on first use and shared by sizing and drawing, so a measured title and a drawn title
  // use the same font.
  static const UIFontPtr font = UIFont::BoldSystemFontOfSize(12);
  return font;
}

}  // namespace

UIBarButtonItemView::UIBarButtonItemView(ViewKey key, std::shared_ptr<UIBarButtonItem> item)
    : UIControl(key), item_(std::move(item)) {
  SetBackgroundColor(nullptr);
  Refresh();
  AddTarget(UIControlEventTouchUpInside, [](UIControl& sender) {
    // Hold the item: its handler may replace the bar's items.
    const auto item = static_cast<UIBarButtonItemView&>(sender).item_;
    item->Trigger();
  });
}

// Only the enabled state is copied; title, image and style are read at draw time, so a redraw is
// enough for them.
void UIBarButtonItemView::Refresh() {
  SetEnabled(item_->Enabled());
  SetNeedsDisplay();
}

CGSize UIBarButtonItemView::SizeThatFits(CGSize size) const {
  // A height of 0 or less gets the 44-point default. A set item width beats every natural width,
  // and a picture takes 20 plus 20 of padding, so 40 wide.
  const CGFloat height = size.Height > 0 ? size.Height : 44;
  if (item_->Width() > 0) return {item_->Width(), height};
  if (item_->SystemItem() && HasBarGlyph(*item_->SystemItem())) return {kGlyphSize + 20, height};
  if (item_->Image()) return {item_->Image()->Size().Width + 20, height};
  return {std::ceil(SizeWithFont(item_->DisplayTitle(), *ItemFont()).Width) + 24, height};
}

void UIBarButtonItemView::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  // Disabled draws at 0.4 whatever the highlight; enabled and highlighted at 0.6.
  const CGFloat alpha = Enabled() ? (Highlighted() ? 0.6 : 1) : 0.4;
  const auto& system = item_->SystemItem();
  if (system && HasBarGlyph(*system)) {
    context->SetRGBFillColor(1, 1, 1, alpha);
    context->SetRGBStrokeColor(1, 1, 1, alpha);
    DrawBarGlyph(*context, *system, {b.MidX() - kGlyphSize / 2, b.MidY() - kGlyphSize / 2, kGlyphSize, kGlyphSize});
    return;
  }
  if (const UIImagePtr& image = item_->Image()) {
    const CGSize size = image->Size();
    image->Draw({std::floor(b.MidX() - size.Width / 2), std::floor(b.MidY() - size.Height / 2), size.Width,
                 size.Height},
                alpha);
    return;
  }
  const std::string title = item_->DisplayTitle();
  if (item_->Style() != UIBarButtonItemStyle::Plain) {
    const CGRect plate(b.X() + 4, b.MidY() - kPlateHeight / 2, b.Width() - 8, kPlateHeight);
    CoreGraphics::CGPath shape;
    shape.AddRoundedRect(plate.Inset(0.5, 0.5), 5);
    context->AddPath(shape);
    // Done style always fills blue and ignores the tint. Only bordered items use the tint, and
    // without one they get a faint white at 0.15 times alpha.
    if (item_->Style() == UIBarButtonItemStyle::Done) {
      context->SetRGBFillColor(0.16, 0.42, 0.86, alpha);
    } else if (const UIColorPtr& tint = item_->TintColor()) {
      context->SetFillColor(tint->CGColor().WithAlpha(alpha));
    } else {
      context->SetRGBFillColor(1, 1, 1, 0.15 * alpha);
    }
    context->SetRGBStrokeColor(0, 0, 0, 0.5 * alpha);
    context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
  }
  const CGSize size = SizeWithFont(title, *ItemFont());
  context->SetRGBFillColor(1, 1, 1, alpha);
  DrawInRect(title, {b.X(), std::floor(b.MidY() - size.Height / 2), b.Width(), size.Height}, *ItemFont(),
             UILineBreakMode::TailTruncation, UITextAlignment::Center);
}

}  // namespace UIKit
