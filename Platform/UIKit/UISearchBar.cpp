/*
 * Builds the search bar from a rounded text field and a Cancel button that starts hidden. It turns
 * the field's editing events, its return key and the button's taps into delegate calls. Each
 * handler looks up the weak delegate when it fires, so a delegate that is gone hears nothing. The
 * constructor registers the handlers and keeps the field's target tokens for the destructor to
 * remove. Tint and bar style only redraw the background, while showing or hiding Cancel triggers a
 * new layout.
 */
#include "Platform/UIKit/UISearchBar.h"

#include <cmath>

#include "Platform/UIKit/UIBarBackground.h"
#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

// Space in points at the bar's left and right edges, and between the field and the Cancel button.
constexpr CGFloat kMargin = 6;
// The field keeps this height at any bar height and is centred vertically in the bounds.
constexpr CGFloat kFieldHeight = 31;

}  // namespace

UISearchBar::UISearchBar(ViewKey key, const CGRect& frame)
    : UIView(key, frame),
      field_(MakeView<UITextField>()),
      cancelButton_(
          MakeView<UIBarButtonItemView>(std::make_shared<UIBarButtonItem>("Cancel", UIBarButtonItemStyle::Bordered))) {
  SetAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  field_->SetBorderStyle(UITextBorderStyle::RoundedRect);
  field_->SetReturnKeyType(UIReturnKeyType::Search);
  field_->SetAutocorrectionType(UITextAutocorrectionType::No);
  field_->SetAutocapitalizationType(UITextAutocapitalizationType::None);
  field_->SetFont(UIFont::SystemFontOfSize(14));
  field_->SetContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
  // The handlers hold `this`: the destructor takes them back.
  fieldTargets_ = {
      field_->AddTarget(UIControlEventEditingDidBegin,
                        [this](UIControl&) {
                          if (auto delegate = Delegate()) delegate->TextDidBeginEditing(*this);
                        }),
      field_->AddTarget(UIControlEventEditingChanged,
                        [this](UIControl&) {
                          if (auto delegate = Delegate()) delegate->TextDidChange(*this, field_->Text());
                        }),
      field_->AddTarget(UIControlEventEditingDidEnd,
                        [this](UIControl&) {
                          if (auto delegate = Delegate()) delegate->TextDidEndEditing(*this);
                        }),
  };
  field_->SetShouldReturn([this](UITextField&) {
    if (auto delegate = Delegate()) delegate->SearchButtonClicked(*this);
    return false;
  });
  cancelButton_->Item()->SetHandler([this](UIBarButtonItem&) {
    if (auto delegate = Delegate()) delegate->CancelButtonClicked(*this);
  });
  // Hidden to match showsCancel_'s false start; while hidden, LayoutSubviews leaves the button's
  // frame as it was and gives its space to the field.
  cancelButton_->SetHidden(true);
  AddSubview(field_);
  AddSubview(cancelButton_);
}

UISearchBar::~UISearchBar() {
  field_->SetShouldReturn({});
  cancelButton_->Item()->SetHandler({});
  // Each token came from AddTarget above, so the field keeps no handler that refers to this bar.
  for (int token : fieldTargets_) field_->RemoveTarget(token);
}

void UISearchBar::SetTintColor(UIColorPtr tint) {
  tint_ = std::move(tint);
  cancelButton_->Item()->SetTintColor(tint_);
  SetNeedsDisplay();
}

void UISearchBar::SetBarStyle(UIBarStyle style) {
  barStyle_ = style;
  SetNeedsDisplay();
}

void UISearchBar::SetShowsCancelButton(bool shows, bool) {
  // Repeating the current value returns early, which avoids an extra layout pass.
  if (shows == showsCancel_) return;
  showsCancel_ = shows;
  cancelButton_->SetHidden(!shows);
  SetNeedsLayout();
}

void UISearchBar::LayoutSubviews() {
  const CGRect b = Bounds();
  CGFloat right = b.MaxX() - kMargin;
  if (showsCancel_) {
    // The button takes its own fitted width at the bar's height. For bounds 0,0,320,44 and a
    // 60-point button, right starts at 314, the button sits at x 254, and right becomes 248.
    const CGFloat width = cancelButton_->SizeThatFits({0, b.Height()}).Width;
    cancelButton_->SetFrame({right - width, b.Y(), width, b.Height()});
    right -= width + kMargin;
  }
  const CGFloat x = b.X() + kMargin;
  // With the numbers above, the field spans x 6 to 248 (width 242) at y floor(22 - 15.5) = 6. The
  // max keeps a bar narrower than its margins from giving the field a negative width.
  field_->SetFrame({x, std::floor(b.MidY() - kFieldHeight / 2), std::max<CGFloat>(right - x, 0), kFieldHeight});
}

void UISearchBar::DrawRect(const CGRect&) {
  if (auto* context = UIGraphicsGetCurrentContext()) {
    DrawBarBackground(*context, Bounds(), barStyle_, tint_, false, UIBarEdge::Bottom);
  }
}

}  // namespace UIKit
