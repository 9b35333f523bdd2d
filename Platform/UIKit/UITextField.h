#pragma once
// Stands in for the platform's one-line text field.
//
// A tap makes it first responder (when the delegate lets it begin editing);
// then it sends editing did begin and tells the delegate. Typed text goes
// through the delegate's ShouldChangeCharacters, changes the text and sends
// editing changed. The return key asks ShouldReturn (the function set with
// SetShouldReturn, else the delegate; yes by default); on yes the field sends
// editing did end on exit, and resigns first responder when something is
// registered for that event. Resigning sends editing did end. Secure entry
// shows bullets. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace UIKit {

class UITextField;

enum class UITextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class UITextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
enum class UIReturnKeyType {
  Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7, Yahoo = 8, Done = 9,
  EmergencyCall = 10
};
enum class UITextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class UITextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };

class UITextFieldDelegate {
 public:
  virtual ~UITextFieldDelegate() = default;
  virtual bool ShouldBeginEditing(UITextField&) { return true; }
  virtual void DidBeginEditing(UITextField&) {}
  virtual bool ShouldEndEditing(UITextField&) { return true; }
  virtual void DidEndEditing(UITextField&) {}
  // Replacing `length` bytes at byte `location` of the text by `replacement`.
  virtual bool ShouldChangeCharacters(UITextField&, std::size_t /*location*/, std::size_t /*length*/,
                                      std::string_view /*replacement*/) {
    return true;
  }
  virtual bool ShouldClear(UITextField&) { return true; }
  virtual bool ShouldReturn(UITextField&) { return true; }
};

class UITextField : public UIControl, public UIKeyInput {
 public:
  explicit UITextField(ViewKey key, const CGRect& frame = {});

  const std::string& Text() const noexcept { return text_; }
  void SetText(std::string text);
  const std::string& Placeholder() const noexcept { return placeholder_; }
  void SetPlaceholder(std::string placeholder);
  const UIFontPtr& Font() const noexcept { return font_; }
  void SetFont(UIFontPtr font);
  const UIColorPtr& TextColor() const noexcept { return textColor_; }
  void SetTextColor(UIColorPtr color);
  UITextAlignment TextAlignment() const noexcept { return alignment_; }
  void SetTextAlignment(UITextAlignment alignment);
  UITextBorderStyle BorderStyle() const noexcept { return borderStyle_; }
  void SetBorderStyle(UITextBorderStyle style);
  UITextFieldViewMode ClearButtonMode() const noexcept { return clearButtonMode_; }
  void SetClearButtonMode(UITextFieldViewMode mode);
  bool SecureTextEntry() const noexcept { return secure_; }
  void SetSecureTextEntry(bool secure);
  bool ClearsOnBeginEditing() const noexcept { return clearsOnBeginEditing_; }
  void SetClearsOnBeginEditing(bool clears) noexcept { clearsOnBeginEditing_ = clears; }
  UIReturnKeyType ReturnKeyType() const noexcept { return returnKeyType_; }
  void SetReturnKeyType(UIReturnKeyType type) noexcept { returnKeyType_ = type; }
  // The platform's keyboard type number (0 default).
  int KeyboardType() const noexcept { return keyboardType_; }
  void SetKeyboardType(int type) noexcept { keyboardType_ = type; }
  UITextAutocorrectionType AutocorrectionType() const noexcept { return autocorrection_; }
  void SetAutocorrectionType(UITextAutocorrectionType type) noexcept { autocorrection_ = type; }
  UITextAutocapitalizationType AutocapitalizationType() const noexcept { return autocapitalization_; }
  void SetAutocapitalizationType(UITextAutocapitalizationType type) noexcept { autocapitalization_ = type; }
  bool Editing() const noexcept { return editing_; }

  void SetDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UITextFieldDelegate> Delegate() const { return delegate_.lock(); }
  // Answers the return key instead of the delegate.
  void SetShouldReturn(std::function<bool(UITextField&)> shouldReturn) { shouldReturn_ = std::move(shouldReturn); }
  const std::function<bool(UITextField&)>& ShouldReturn() const noexcept { return shouldReturn_; }

  // Where the text and the clear button go, in bounds coordinates.
  CGRect TextRect() const;
  CGRect ClearButtonRect() const;

  bool CanBecomeFirstResponder() const override { return Enabled(); }
  bool BecomeFirstResponder() override;
  bool CanResignFirstResponder() const override;

  // Keyboard input.
  bool HasText() const override { return !text_.empty(); }
  void InsertText(std::string_view text) override;
  void DeleteBackward() override;

  void DrawRect(const CGRect& rect) override;

 protected:
  void DidBecomeFirstResponder() override;
  void DidResignFirstResponder() override;
  void EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;

 private:
  bool ShowsClearButton() const;
  bool Replace(std::size_t location, std::size_t length, std::string_view replacement);

  std::string text_;
  std::string placeholder_;
  UIFontPtr font_;
  UIColorPtr textColor_;
  UITextAlignment alignment_ = UITextAlignment::Left;
  UITextBorderStyle borderStyle_ = UITextBorderStyle::None;
  UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
  bool secure_ = false;
  bool clearsOnBeginEditing_ = false;
  bool editing_ = false;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
  int keyboardType_ = 0;
  UITextAutocorrectionType autocorrection_ = UITextAutocorrectionType::Default;
  UITextAutocapitalizationType autocapitalization_ = UITextAutocapitalizationType::Sentences;
  std::weak_ptr<UITextFieldDelegate> delegate_;
  std::function<bool(UITextField&)> shouldReturn_;
};

}  // namespace UIKit
