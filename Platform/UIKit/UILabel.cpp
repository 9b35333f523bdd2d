/*
 * Implements the label as a view that draws its own text. Each setter stores its value and calls
 * Changed, which only marks the view for redrawing, so no measuring happens until DrawRect runs.
 * DrawRect lays the text out in the label's font, and switches to FittingFont's smaller font only
 * when shrinking is on for a one-line label and the text does not fit. It then centres the layout
 * vertically and fills the shadow copy before the text itself. SizeThatFits always measures with
 * the label's own font, never the shrunk one.
 */
#include "Platform/UIKit/UILabel.h"

#include <cmath>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

// This is a floor under MinimumFontSize when shrinking, so the default minimum of 0 still stops at
// 4 points.
constexpr CGFloat kSmallestFont = 4;

}  // namespace

UILabel::UILabel(ViewKey key, const CGRect& frame)
    : UIView(key, frame), font_(UIFont::SystemFontOfSize(17)), textColor_(UIColor::BlackColor()) {
  SetBackgroundColor(UIColor::WhiteColor());
  SetUserInteractionEnabled(false);
}

void UILabel::Changed() { SetNeedsDisplay(); }

void UILabel::SetText(std::string text) {
  Foundation::AssertMainThread();
  // Equal text returns early, so setting the same string does not queue a redraw.
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void UILabel::SetFont(UIFontPtr font) {
  // A null font resets to the 17-point system font, so font_ is never null and FittingFont,
  // SizeThatFits and DrawRect can dereference it.
  font_ = font ? std::move(font) : UIFont::SystemFontOfSize(17);
  Changed();
}

void UILabel::SetTextColor(UIColorPtr color) {
  // The text colour is likewise never null, because DrawRect calls methods on it without checking.
  textColor_ = color ? std::move(color) : UIColor::BlackColor();
  Changed();
}

void UILabel::SetHighlightedTextColor(UIColorPtr color) {
  highlightedTextColor_ = std::move(color);
  Changed();
}

void UILabel::SetHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  Changed();
}

void UILabel::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void UILabel::SetTextAlignment(UITextAlignment alignment) {
  alignment_ = alignment;
  Changed();
}

void UILabel::SetLineBreakMode(UILineBreakMode mode) {
  lineBreakMode_ = mode;
  Changed();
}

void UILabel::SetLines(int lines) {
  // A negative count becomes 0, which means as many lines as fit.
  lines_ = std::max(lines, 0);
  Changed();
}

void UILabel::SetAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSize_ = adjusts;
  Changed();
}

void UILabel::SetMinimumFontSize(CGFloat size) {
  minimumFontSize_ = size;
  Changed();
}

void UILabel::SetShadowColor(UIColorPtr color) {
  shadowColor_ = std::move(color);
  Changed();
}

void UILabel::SetShadowOffset(CGSize offset) {
  shadowOffset_ = offset;
  Changed();
}

UIFontPtr UILabel::FittingFont() const {
  // Multi-line labels, labels with shrinking off and empty text all get font_ itself back.
  if (!adjustsFontSize_ || lines_ != 1 || text_.empty()) return font_;
  const CGFloat width = Bounds().Width();
  const CGFloat smallest = std::max(minimumFontSize_, kSmallestFont);
  UIFontPtr font = font_;
  // Shrink in half-point steps until the text fits or the floor is reached.
  while (SizeWithFont(text_, *font).Width > width && font->PointSize() - 0.5 >= smallest) {
    font = font->WithSize(font->PointSize() - 0.5);
  }
  return font;
}

CGSize UILabel::SizeThatFits(CGSize size) const {
  if (text_.empty()) return {0, 0};
  // A one-line label ignores the offered size and reports the text's full unwrapped width.
  if (lines_ == 1) return SizeWithFont(text_, *font_);
  // With no line limit the height is 1e6, which is effectively unbounded, and a width of 0 or less
  // is treated the same way.
  const CGFloat height = lines_ > 0 ? lines_ * font_->LineHeight() : 1e6;
  return SizeWithFont(text_, *font_, CGSize(size.Width > 0 ? size.Width : 1e6, height), lineBreakMode_);
}

void UILabel::DrawRect(const CGRect&) {
  if (text_.empty()) return;
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect bounds = Bounds();
  // A single line cannot wrap, so the wrapping modes become Clip there, while the truncation modes
  // are kept.
  const UILineBreakMode mode = lines_ == 1 && (lineBreakMode_ == UILineBreakMode::WordWrap ||
                                               lineBreakMode_ == UILineBreakMode::CharacterWrap)
                                   ? UILineBreakMode::Clip
                                   : lineBreakMode_;
  const auto layoutIn = [&](const UIFont& font) {
    const int fitting = LinesFitting(font, bounds.Height());
    // With lines_ 1 the result is 1, with 0 it is every line that fits, and otherwise it is the
    // smaller count; for example, 3 lines in bounds that hold 2 gives 2.
    const int maxLines = lines_ == 1 ? 1 : lines_ == 0 ? fitting : std::min(lines_, fitting);
    return MakeTextLayout(text_, font, bounds.Width(), mode, alignment_, maxLines);
  };
  auto layout = layoutIn(*font_);
  if (adjustsFontSize_ && lines_ == 1) {
    // The text shown whole in the label's own font measures as FittingFont
    // measures it: then that font fits, and the layout is not made twice
    // (a label whose text changes each second, as a clock's, draws anew each
    // time).
    const std::optional<CGFloat> whole = layout.WholeLineWidth();
    // No whole width means the text was cut. The 1e-6 absorbs float noise, so a width of
    // 100.0000001 rounds up to 100 rather than 101.
    if (!whole || std::ceil(*whole - 1e-6) > bounds.Width()) {
      const UIFontPtr fitting = FittingFont();
      // Comparing pointers means that when FittingFont could not shrink and returned font_ itself,
      // the layout already made is kept.
      if (fitting != font_) layout = layoutIn(*fitting);
    }
  }
  const CGSize size = layout.Size();
  // The vertical offset is floored to whole points. Text taller than the bounds gets a negative
  // offset and is trimmed by the clip below.
  const CGPoint origin(bounds.X(), bounds.Y() + std::floor((bounds.Height() - size.Height) / 2));
  // Saving the state keeps the clip and fill colours from leaking into later drawing in the same
  // context.
  context->SaveGState();
  context->ClipToRect(bounds);
  // The shadow is filled first so the text lands on top of it.
  if (shadowColor_) {
    shadowColor_->SetFill(*context);
    context->FillTextLayout(layout, {origin.X + shadowOffset_.Width, origin.Y + shadowOffset_.Height});
  }
  UIColorPtr color = highlighted_ && highlightedTextColor_ ? highlightedTextColor_ : textColor_;
  // A disabled label keeps its chosen colour but scales its alpha, so an alpha of 1 becomes 0.45.
  if (!enabled_) color = color->ColorWithAlphaComponent(color->CGColor().Alpha * 0.45);
  color->SetFill(*context);
  context->FillTextLayout(layout, origin);
  context->RestoreGState();
}

}  // namespace UIKit
