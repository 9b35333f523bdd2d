/*
 * Implements a multi-line text view that only appends and backspaces at the end of its text. Each
 * keyboard change goes through Replace, which asks the delegate, applies the change, redraws and
 * then reports DidChange. DrawRect wraps the text inside the 8-point inset, clips it to the
 * bounds, and draws a caret after the last character while the view is first responder.
 */
#include "Platform/UIKit/UITextView.h"

#include <cmath>

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/Utf8Text.h"

namespace UIKit {

UITextView::UITextView(ViewKey key, const CGRect& frame)
    : UIView(key, frame), font_(UIFont::SystemFontOfSize(17)), textColor_(UIColor::BlackColor()) {
  SetBackgroundColor(UIColor::WhiteColor());
}

void UITextView::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetNeedsDisplay();
}

void UITextView::SetFont(UIFontPtr font) {
  font_ = font ? std::move(font) : UIFont::SystemFontOfSize(17);
  SetNeedsDisplay();
}

void UITextView::SetTextColor(UIColorPtr color) {
  textColor_ = color ? std::move(color) : UIColor::BlackColor();
  SetNeedsDisplay();
}

bool UITextView::Replace(std::size_t location, std::size_t length, std::string_view replacement) {
  const auto self = SharedView();  // a delegate may drop the last owner
  if (auto delegate = Delegate(); delegate && !delegate->ShouldChangeTextInRange(*this, location, length, replacement)) {
    return false;
  }
  text_.replace(location, length, replacement);
  SetNeedsDisplay();
  // DidChange follows only accepted changes, never refused ones or SetText.
  if (auto delegate = Delegate()) delegate->DidChange(*this);
  return true;
}

void UITextView::InsertText(std::string_view text) {
  // When the view is not editable, keyboard input is ignored, but SetText still works.
  if (!editable_ || text.empty()) return;
  Replace(text_.size(), 0, text);
}

void UITextView::DeleteBackward() {
  if (!editable_ || text_.empty()) return;
  const std::size_t length = LastCharacterLength(text_);
  Replace(text_.size() - length, length, {});
}

void UITextView::TouchesEnded(const UITouchSet&, const UIEvent*) {
  if (!IsFirstResponder()) BecomeFirstResponder();
}

void UITextView::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = Bounds().Inset(kInset, kInset);
  context->SaveGState();
  context->ClipToRect(Bounds());
  textColor_->SetFill(*context);
  // The height of 1e6 lets the whole text be laid out and measured; the clip to Bounds hides
  // anything below.
  const CGSize drawn = DrawInRect(text_, {area.X(), area.Y(), area.Width(), 1e6}, *font_);
  if (IsFirstResponder()) {
    // The insertion point sits after the text: at the end of its last line.
    const CGFloat lineHeight = std::ceil(font_->LineHeight());
    const std::size_t lastBreak = text_.rfind('\n');
    const std::string_view lastLine =
        lastBreak == std::string::npos ? std::string_view(text_) : std::string_view(text_).substr(lastBreak + 1);
    const CGSize tail = SizeWithFont(lastLine, *font_, area.Width(), UILineBreakMode::WordWrap);
    // The top of the last line is the drawn height minus one line. For example, three lines of 21
    // points give 63 − 21 = 42 below the area's top.
    const CGFloat top = area.Y() + std::max<CGFloat>(drawn.Height - lineHeight, 0);
    // A wrapped last line ends somewhere the measure does not say: the
    // caret then marks the start of the line.
    const CGFloat x = area.X() + (tail.Height <= lineHeight ? tail.Width : 0);
    context->SetRGBFillColor(0.25, 0.4, 0.9, 1);
    context->FillRect({x + 1, top + 1, 2, lineHeight - 2});
  }
  context->RestoreGState();
}

}  // namespace UIKit
