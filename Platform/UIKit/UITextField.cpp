/*
 * Implements a one-line editable text field. Typing, backspace and the clear button all change the
 * text through Replace, which first asks the delegate and then redraws. Callers send editing
 * changed only when Replace agrees. Becoming and resigning first responder set editing_, which
 * decides whether the clear button shows, whether a caret is drawn, and which events and delegate
 * calls go out. DrawRect draws the border, then the placeholder, bullets or text inside TextRect,
 * then the caret while editing, and finally the clear button.
 */
#include "Platform/UIKit/UITextField.h"

#include <cmath>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/Utf8Text.h"

namespace UIKit {
namespace {

constexpr CGFloat kClearButtonSize = 19;

}  // namespace

UITextField::UITextField(ViewKey key, const CGRect& frame)
    : UIControl(key, frame), font_(UIFont::SystemFontOfSize(17)), textColor_(UIColor::BlackColor()) {
  SetBackgroundColor(nullptr);
  SetContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
}

void UITextField::SetText(std::string text) {
  Foundation::AssertMainThread();
  // Setting equal text skips the redraw. SetText neither asks the delegate nor sends any event.
  if (text == text_) return;
  text_ = std::move(text);
  SetNeedsDisplay();
}

void UITextField::SetPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  SetNeedsDisplay();
}

void UITextField::SetFont(UIFontPtr font) {
  // A null font or colour falls back to the default, so DrawRect can dereference font_ and
  // textColor_ unchecked.
  font_ = font ? std::move(font) : UIFont::SystemFontOfSize(17);
  SetNeedsDisplay();
}

void UITextField::SetTextColor(UIColorPtr color) {
  textColor_ = color ? std::move(color) : UIColor::BlackColor();
  SetNeedsDisplay();
}

void UITextField::SetTextAlignment(UITextAlignment alignment) {
  alignment_ = alignment;
  SetNeedsDisplay();
}

void UITextField::SetBorderStyle(UITextBorderStyle style) {
  borderStyle_ = style;
  SetNeedsDisplay();
}

void UITextField::SetClearButtonMode(UITextFieldViewMode mode) {
  clearButtonMode_ = mode;
  SetNeedsDisplay();
}

void UITextField::SetSecureTextEntry(bool secure) {
  secure_ = secure;
  SetNeedsDisplay();
}

bool UITextField::BecomeFirstResponder() {
  // The delegate is asked only when not already editing, so a repeated call while editing does not
  // ask it again.
  if (!editing_) {
    if (auto delegate = Delegate(); delegate && !delegate->ShouldBeginEditing(*this)) return false;
  }
  return UIControl::BecomeFirstResponder();
}

bool UITextField::CanResignFirstResponder() const {
  auto delegate = Delegate();
  // The const_cast is there because the delegate interface takes a non-const field.
  return !delegate || delegate->ShouldEndEditing(const_cast<UITextField&>(*this));
}

void UITextField::DidBecomeFirstResponder() {
  editing_ = true;
  // The text is emptied before editing did begin is sent, without asking ShouldChangeCharacters.
  if (clearsOnBeginEditing_) text_.clear();
  SetNeedsDisplay();
  SendActionsForControlEvents(UIControlEventEditingDidBegin);
  if (auto delegate = Delegate()) delegate->DidBeginEditing(*this);
}

void UITextField::DidResignFirstResponder() {
  editing_ = false;
  SetNeedsDisplay();
  SendActionsForControlEvents(UIControlEventEditingDidEnd);
  if (auto delegate = Delegate()) delegate->DidEndEditing(*this);
}

void UITextField::EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) {
  // A touch released outside the field does nothing.
  if (!touch || !PointInside(touch->LocationInView(this), event)) return;
  // Holding a shared pointer keeps the field alive while delegate calls and action targets run.
  const auto self = SharedView();
  if (ShowsClearButton() && ClearButtonRect().Contains(touch->LocationInView(this))) {
    auto delegate = Delegate();
    // Clearing replaces the whole byte range with nothing. A tap on the clear button also goes on
    // to begin editing when the field is not editing.
    if ((!delegate || delegate->ShouldClear(*this)) && Replace(0, text_.size(), {})) {
      SendActionsForControlEvents(UIControlEventEditingChanged);
    }
  }
  if (!editing_) BecomeFirstResponder();
}

bool UITextField::Replace(std::size_t location, std::size_t length, std::string_view replacement) {
  if (auto delegate = Delegate(); delegate && !delegate->ShouldChangeCharacters(*this, location, length, replacement)) {
    return false;
  }
  text_.replace(location, length, replacement);
  SetNeedsDisplay();
  return true;
}

void UITextField::InsertText(std::string_view text) {
  Foundation::AssertMainThread();
  const auto self = SharedView();
  // A lone newline is the return key: it is answered, never inserted, so the text gains no newline
  // this way.
  if (text == "\n") {
    bool answer = true;
    if (shouldReturn_) {
      answer = shouldReturn_(*this);
    } else if (auto delegate = Delegate()) {
      answer = delegate->ShouldReturn(*this);
    }
    if (!answer) return;
    // Targets are checked before the actions run, so whether to resign depends on what was
    // registered when the key was pressed.
    const bool exits = HasTargetsFor(UIControlEventEditingDidEndOnExit);
    SendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    if (exits) ResignFirstResponder();
    return;
  }
  if (text.empty()) return;
  if (Replace(text_.size(), 0, text)) SendActionsForControlEvents(UIControlEventEditingChanged);
}

void UITextField::DeleteBackward() {
  Foundation::AssertMainThread();
  if (text_.empty()) return;
  const auto self = SharedView();
  // The length is the byte count of the last character as LastCharacterLength measures it, so that
  // whole character is removed at once.
  const std::size_t length = LastCharacterLength(text_);
  if (Replace(text_.size() - length, length, {})) SendActionsForControlEvents(UIControlEventEditingChanged);
}

bool UITextField::ShowsClearButton() const {
  // With empty text, no clear button shows in any mode.
  if (text_.empty()) return false;
  switch (clearButtonMode_) {
    case UITextFieldViewMode::Never: return false;
    case UITextFieldViewMode::WhileEditing: return editing_;
    case UITextFieldViewMode::UnlessEditing: return !editing_;
    case UITextFieldViewMode::Always: return true;
  }
  return false;
}

CGRect UITextField::ClearButtonRect() const {
  const CGRect b = Bounds();
  // This is a 19-point square, 6 points in from the right edge and centred vertically. For
  // example, bounds of 200 by 31 place it at x 175, y 6.
  return {b.MaxX() - kClearButtonSize - 6, b.MidY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize};
}

CGRect UITextField::TextRect() const {
  // A bordered field insets its text 7 points on each side. While the clear button shows, the text
  // stops 4 points left of it.
  const CGFloat inset = borderStyle_ == UITextBorderStyle::None ? 0 : 7;
  CGRect r = Bounds().Inset(inset, 0);
  if (ShowsClearButton()) r.Size.Width = ClearButtonRect().X() - r.X() - 4;
  return r;
}

void UITextField::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  switch (borderStyle_) {
    case UITextBorderStyle::None: break;
    case UITextBorderStyle::Line:
      context->SetRGBStrokeColor(0, 0, 0, 1);
      context->StrokeRect(b.Inset(0.5, 0.5));
      break;
    case UITextBorderStyle::Bezel:
      context->SetRGBFillColor(1, 1, 1, 1);
      context->FillRect(b);
      context->SetRGBStrokeColor(0.45, 0.45, 0.45, 1);
      context->StrokeRect(b.Inset(0.5, 0.5));
      break;
    case UITextBorderStyle::RoundedRect: {
      CoreGraphics::CGPath shape;
      shape.AddRoundedRect(b.Inset(0.5, 0.5), 6);
      context->AddPath(shape);
      context->SetRGBFillColor(1, 1, 1, 1);
      context->SetRGBStrokeColor(0.6, 0.6, 0.6, 1);
      context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
      break;
    }
  }
  const CGRect area = TextRect();
  const bool placeholder = text_.empty();
  std::string shown;
  if (placeholder) {
    shown = placeholder_;
  } else if (secure_) {
    // One bullet is drawn per character, not per byte.
    for (std::size_t i = 0, n = CharacterCount(text_); i < n; ++i) shown += "\u2022";
  } else {
    shown = text_;
  }
  // The line height is rounded up to whole points, and the line is centred vertically in the text
  // area.
  const CGFloat lineHeight = std::ceil(font_->LineHeight());
  const CGRect line(area.X(), area.MidY() - lineHeight / 2, area.Width(), lineHeight);
  context->SaveGState();
  context->ClipToRect(area);
  if (placeholder) {
    context->SetRGBFillColor(0.7, 0.7, 0.7, 1);
  } else {
    textColor_->SetFill(*context);
  }
  const CGSize drawn = DrawInRect(shown, line, *font_, UILineBreakMode::TailTruncation, alignment_);
  if (editing_) {
    // The insertion point sits after the text.
    CGFloat x = line.X() + (placeholder ? 0 : drawn.Width);
    // With left alignment the caret follows the drawn width. Centred text ends half its width
    // right of the middle. Right-aligned text ends at the right edge. Over a placeholder, the
    // caret sits where the text would begin.
    if (alignment_ == UITextAlignment::Center) x = line.MidX() + (placeholder ? 0 : drawn.Width / 2);
    if (alignment_ == UITextAlignment::Right) x = line.MaxX() - 1;
    context->SetRGBFillColor(0.25, 0.4, 0.9, 1);
    context->FillRect({x + 1, line.Y() + 1, 2, line.Height() - 2});
  }
  // The state is restored before the clear button is drawn, because the button lies outside the
  // clipped text area.
  context->RestoreGState();
  if (ShowsClearButton()) {
    const CGRect r = ClearButtonRect();
    context->SetRGBFillColor(0.7, 0.7, 0.7, 1);
    context->FillEllipseInRect(r);
    context->SetRGBStrokeColor(1, 1, 1, 1);
    context->SetLineWidth(2);
    // Insetting the 19-point circle by 6 on each side leaves a 7-point square for the cross.
    const CGRect x = r.Inset(6, 6);
    context->MoveToPoint(x.MinX(), x.MinY());
    context->AddLineToPoint(x.MaxX(), x.MaxY());
    context->MoveToPoint(x.MaxX(), x.MinY());
    context->AddLineToPoint(x.MinX(), x.MaxY());
    context->StrokePath();
  }
}

}  // namespace UIKit
