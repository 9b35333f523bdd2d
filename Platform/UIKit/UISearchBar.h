#pragma once
// Stands in for the platform's search bar: a 44-point bar holding a
// rounded text field (with its placeholder) and, while ShowsCancelButton
// is on, a Cancel button at the right.
//
// The delegate hears, in this order for a typical search: editing began
// (the field became first responder, by a tap or BecomeFirstResponder),
// each text change by typing, the search button (the return key; the field
// stays first responder), the cancel button, editing ended (the field gave
// up first responder). Setting the text in code tells nobody. The bar as a
// responder stands for its field. The delegate is not owned. Main thread
// only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIToolbar.h"

namespace UIKit {

class UISearchBar;

class UISearchBarDelegate {
 public:
  virtual ~UISearchBarDelegate() = default;
  virtual void TextDidBeginEditing(UISearchBar&) {}
  virtual void TextDidEndEditing(UISearchBar&) {}
  virtual void TextDidChange(UISearchBar&, const std::string& /*text*/) {}
  virtual void SearchButtonClicked(UISearchBar&) {}
  virtual void CancelButtonClicked(UISearchBar&) {}
};

class UISearchBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 44;

  explicit UISearchBar(ViewKey key, const CGRect& frame = {});
  ~UISearchBar() override;

  const std::string& Text() const noexcept { return field_->Text(); }
  void SetText(std::string text) { field_->SetText(std::move(text)); }
  const std::string& Placeholder() const noexcept { return field_->Placeholder(); }
  void SetPlaceholder(std::string placeholder) { field_->SetPlaceholder(std::move(placeholder)); }
  const UIColorPtr& TintColor() const noexcept { return tint_; }
  void SetTintColor(UIColorPtr tint);
  UIBarStyle BarStyle() const noexcept { return barStyle_; }
  void SetBarStyle(UIBarStyle style);
  bool ShowsCancelButton() const noexcept { return showsCancel_; }
  // The animated form changes at once.
  void SetShowsCancelButton(bool shows, bool animated = false);

  void SetDelegate(std::weak_ptr<UISearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UISearchBarDelegate> Delegate() const { return delegate_.lock(); }

  // The views inside (for layout by owners and for tests).
  const std::shared_ptr<UITextField>& TextField() const noexcept { return field_; }
  const std::shared_ptr<UIBarButtonItemView>& CancelButton() const noexcept { return cancelButton_; }

  bool CanBecomeFirstResponder() const override { return true; }
  bool BecomeFirstResponder() override { return field_->BecomeFirstResponder(); }
  bool ResignFirstResponder() override { return field_->ResignFirstResponder(); }

  void LayoutSubviews() override;
  void DrawRect(const CGRect& rect) override;
  CGSize SizeThatFits(CGSize size) const override { return {size.Width, kHeight}; }

 private:
  std::shared_ptr<UITextField> field_;
  std::shared_ptr<UIBarButtonItemView> cancelButton_;
  std::vector<int> fieldTargets_;
  std::weak_ptr<UISearchBarDelegate> delegate_;
  UIColorPtr tint_;
  UIBarStyle barStyle_ = UIBarStyle::Default;
  bool showsCancel_ = false;
};

}  // namespace UIKit
