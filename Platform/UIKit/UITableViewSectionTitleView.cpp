/*
 * Builds the title strip for one table section. The constructor styles a single label according to
 * whether the table is plain or grouped and whether the title is a header or a footer.
 * LayoutSubviews sets the label in from both sides. DrawRect paints a background only for plain
 * tables.
 */
#include "Platform/UIKit/UITableViewSectionTitleView.h"

#include "Platform/CoreGraphics/CGGradient.h"
#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {

UITableViewSectionTitleView::UITableViewSectionTitleView(ViewKey key, std::string title, bool grouped, bool footer)
    : UIView(key), label_(MakeView<UILabel>()), grouped_(grouped) {
  SetOpaque(false);
  SetUserInteractionEnabled(false);
  label_->SetText(std::move(title));
  label_->SetBackgroundColor(nullptr);
  label_->SetOpaque(false);
  // Grouped titles sit on the table's own ground, so they use dark slate text with a white shadow
  // below. A footer gets the regular 15-point font instead of bold and is centred.
  if (grouped_) {
    label_->SetFont(footer ? UIFont::SystemFontOfSize(15) : UIFont::BoldSystemFontOfSize(17));
    label_->SetTextColor(UIColor::FromRGBA(0.30, 0.34, 0.42, 1));
    label_->SetShadowColor(UIColor::WhiteColor());
    label_->SetShadowOffset({0, 1});
    if (footer) label_->SetTextAlignment(UITextAlignment::Center);
  } else {
    label_->SetFont(UIFont::BoldSystemFontOfSize(18));
    label_->SetTextColor(UIColor::WhiteColor());
    label_->SetShadowColor(UIColor::FromWhiteAlpha(0, 0.35));
    label_->SetShadowOffset({0, 1});
  }
  AddSubview(label_);
}

void UITableViewSectionTitleView::LayoutSubviews() {
  const CGRect b = Bounds();
  const CGFloat inset = grouped_ ? 20 : 12;
  // For example, a 320-wide grouped view gives the label x 20 and width 280. The max keeps the
  // width at zero when the bounds are narrower than both insets together.
  label_->SetFrame({inset, 0, std::max<CGFloat>(b.Width() - 2 * inset, 0), b.Height()});
}

void UITableViewSectionTitleView::DrawRect(const CGRect&) {
  // A grouped title draws nothing; the view is not opaque, so the table's ground shows through.
  if (grouped_) return;
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  const CoreGraphics::CGColor colors[] = {{0.56, 0.61, 0.67, 1}, {0.71, 0.75, 0.79, 1}};
  context->SaveGState();
  context->ClipToRect(b);
  context->DrawLinearGradient(CoreGraphics::CGGradient(colors), {b.MidX(), b.MinY()}, {b.MidX(), b.MaxY()}, 0);
  // Restoring here lifts the clip, so the one-point rule along the top edge is filled after the
  // gradient.
  context->RestoreGState();
  context->SetRGBFillColor(0.44, 0.49, 0.55, 1);
  context->FillRect({b.X(), b.Y(), b.Width(), 1});
}

}  // namespace UIKit
