#pragma once
// Stands in for the platform's multi-line text view: text wrapped at word
// boundaries within the bounds (8 points in from each side), edited from
// the keyboard while the view is first responder. A tap makes it first
// responder. Each change (typed text, the return key as a newline, a
// backspace) is first offered to the delegate's ShouldChangeTextInRange
// (byte range of the current text, replacement); a refused change leaves
// the text alone. SetText changes the text without asking. No scrolling:
// text past the bottom is clipped. The view keeps its touches from down to
// up (none goes on up the responder chain, so a scroll view around it never
// sees half a touch). Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UITextView;

class UITextViewDelegate {
 public:
  virtual ~UITextViewDelegate() = default;
  virtual bool ShouldChangeTextInRange(UITextView&, std::size_t /*location*/, std::size_t /*length*/,
                                       std::string_view /*replacement*/) {
    return true;
  }
  virtual void DidChange(UITextView&) {}
};

class UITextView : public UIView, public UIKeyInput {
 public:
  static constexpr CGFloat kInset = 8;

  explicit UITextView(ViewKey key, const CGRect& frame = {});

  const std::string& Text() const noexcept { return text_; }
  void SetText(std::string text);
  const UIFontPtr& Font() const noexcept { return font_; }
  void SetFont(UIFontPtr font);
  const UIColorPtr& TextColor() const noexcept { return textColor_; }
  void SetTextColor(UIColorPtr color);
  bool Editable() const noexcept { return editable_; }
  void SetEditable(bool editable) noexcept { editable_ = editable; }
  // Held weakly.
  void SetDelegate(std::weak_ptr<UITextViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UITextViewDelegate> Delegate() const { return delegate_.lock(); }

  bool CanBecomeFirstResponder() const override { return editable_; }
  bool HasText() const override { return !text_.empty(); }
  void InsertText(std::string_view text) override;
  void DeleteBackward() override;

  void TouchesBegan(const UITouchSet&, const UIEvent*) override {}
  void TouchesMoved(const UITouchSet&, const UIEvent*) override {}
  void TouchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesCancelled(const UITouchSet&, const UIEvent*) override {}
  void DrawRect(const CGRect& rect) override;

 protected:
  void DidBecomeFirstResponder() override { SetNeedsDisplay(); }
  void DidResignFirstResponder() override { SetNeedsDisplay(); }

 private:
  bool Replace(std::size_t location, std::size_t length, std::string_view replacement);

  std::string text_;
  UIFontPtr font_;
  UIColorPtr textColor_;
  std::weak_ptr<UITextViewDelegate> delegate_;
  bool editable_ = true;
};

}  // namespace UIKit
