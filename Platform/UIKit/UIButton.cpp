/*
 * Keeps each per-state value in a map keyed by the state bits and resolves the current state
 * through Lookup, which every getter shares. Setters only record a value and mark layout and
 * display. LayoutSubviews then reads the resolved title, colours and image, updates the label and
 * image view, and places them side by side inside the content insets. DrawRect paints only what
 * lies beneath those subviews: the background image, the rounded-rect body or a glyph.
 */
#include "Platform/UIKit/UIButton.h"

#include <cmath>
#include <numbers>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

// These four types draw a round glyph themselves instead of a body.
bool IsGlyphType(UIButtonType type) {
  return type == UIButtonType::DetailDisclosure || type == UIButtonType::InfoLight ||
         type == UIButtonType::InfoDark || type == UIButtonType::ContactAdd;
}

const UIColorPtr& RoundedRectTitleBlue() {
  static const UIColorPtr color = UIColor::FromRGBA(0.22, 0.33, 0.53, 1);
  return color;
}

}  // namespace

UIButton::UIButton(ViewKey key, const CGRect& frame) : UIControl(key, frame) {}

std::shared_ptr<UIButton> UIButton::FromType(UIButtonType type) {
  auto button = MakeView<UIButton>();
  button->type_ = type;
  // Only the rounded-rect type gets preset colours and font. Calling TitleLabel here makes the
  // label, though it joins the subviews only once there is a title.
  if (type == UIButtonType::RoundedRect) {
    button->SetTitleColor(RoundedRectTitleBlue(), UIControlStateNormal);
    button->SetTitleColor(UIColor::WhiteColor(), UIControlStateHighlighted);
    button->TitleLabel()->SetFont(UIFont::BoldSystemFontOfSize(15));
  } else if (IsGlyphType(type)) {
    // At 22 by 22 the glyph circle drawn in DrawRect is 20 across.
    button->SetFrame({0, 0, 22, 22});
  }
  return button;
}

template <typename T>
T UIButton::Lookup(const std::map<unsigned, T>& values, unsigned state) {
  // An exact match on the whole bit set comes first. A value stored for that state, even nullopt
  // or nullptr, is returned and stops the fallback.
  if (auto it = values.find(state); it != values.end()) return it->second;
  // Highlighted wins over selected, which wins over disabled.
  for (unsigned single : {unsigned(UIControlStateHighlighted), unsigned(UIControlStateSelected),
                          unsigned(UIControlStateDisabled)}) {
    // Example: the state is highlighted plus selected, with entries only for selected and normal.
    // It misses the exact key and the highlighted key, then returns the selected entry.
    if (!(state & single)) continue;
    if (auto it = values.find(single); it != values.end()) return it->second;
  }
  if (auto it = values.find(UIControlStateNormal); it != values.end()) return it->second;
  return T();
}

void UIButton::SetTitle(std::optional<std::string> title, unsigned state) {
  Foundation::AssertMainThread();
  titles_[state] = std::move(title);
  ContentChanged();
}

std::optional<std::string> UIButton::Title(unsigned state) const { return Lookup(titles_, state); }

void UIButton::SetTitleColor(UIColorPtr color, unsigned state) {
  titleColors_[state] = std::move(color);
  ContentChanged();
}

UIColorPtr UIButton::TitleColor(unsigned state) const {
  UIColorPtr color = Lookup(titleColors_, state);
  // With no colour found, or a null one stored, titles are white.
  return color ? color : UIColor::WhiteColor();
}

void UIButton::SetTitleShadowColor(UIColorPtr color, unsigned state) {
  shadowColors_[state] = std::move(color);
  ContentChanged();
}

UIColorPtr UIButton::TitleShadowColor(unsigned state) const { return Lookup(shadowColors_, state); }

void UIButton::SetImage(UIImagePtr image, unsigned state) {
  Foundation::AssertMainThread();
  images_[state] = std::move(image);
  ContentChanged();
}

UIImagePtr UIButton::Image(unsigned state) const { return Lookup(images_, state); }

void UIButton::SetBackgroundImage(UIImagePtr image, unsigned state) {
  backgrounds_[state] = std::move(image);
  ContentChanged();
}

UIImagePtr UIButton::BackgroundImage(unsigned state) const { return Lookup(backgrounds_, state); }

const std::shared_ptr<UILabel>& UIButton::TitleLabel() {
  if (!titleLabel_) {
    // Made on demand by any caller, including SetFont and SetTitleShadowOffset; only
    // LayoutSubviews adds it as a subview.
    titleLabel_ = MakeView<UILabel>();
    titleLabel_->SetBackgroundColor(nullptr);
    titleLabel_->SetFont(UIFont::BoldSystemFontOfSize(UIFont::ButtonFontSize()));
    titleLabel_->SetLineBreakMode(UILineBreakMode::MiddleTruncation);
    titleLabel_->SetShadowOffset({0, 0});
  }
  return titleLabel_;
}

const std::shared_ptr<UIImageView>& UIButton::ImageView() {
  if (!imageView_) imageView_ = MakeView<UIImageView>();
  return imageView_;
}

void UIButton::SetFont(UIFontPtr font) {
  TitleLabel()->SetFont(std::move(font));
  SetNeedsLayout();
}

void UIButton::SetTitleShadowOffset(CGSize offset) { TitleLabel()->SetShadowOffset(offset); }

void UIButton::SetContentEdgeInsets(UIEdgeInsets insets) {
  contentInsets_ = insets;
  SetNeedsLayout();
}

void UIButton::SetTitleEdgeInsets(UIEdgeInsets insets) {
  titleInsets_ = insets;
  SetNeedsLayout();
}

void UIButton::SetImageEdgeInsets(UIEdgeInsets insets) {
  imageInsets_ = insets;
  SetNeedsLayout();
}

// Both are needed: content changes move the subviews and can change what DrawRect paints.
void UIButton::ContentChanged() {
  SetNeedsLayout();
  SetNeedsDisplay();
}

// Highlight and selection change which per-state values apply and the rounded body's fill.
void UIButton::StateChanged() { ContentChanged(); }

void UIButton::LayoutSubviews() {
  const unsigned state = State();
  const std::optional<std::string> title = CurrentTitle();
  const UIImagePtr image = CurrentImage();
  const bool hasTitle = title && !title->empty();
  // An existing image view is updated even when the image goes away, so it then shows nothing. It
  // is added once there is an image and is not removed here.
  if (image || imageView_) {
    ImageView()->SetImage(image);
    const bool dim = image && adjustsImageWhenHighlighted_ && Highlighted();
    imageView_->SetAlpha(dim ? 0.6 : 1);
    if (image && !imageView_->Superview()) AddSubview(imageView_);
  }
  // An empty title counts as none; once the label exists it always gets the current text and
  // colours.
  if (hasTitle || titleLabel_) {
    TitleLabel()->SetText(title.value_or(""));
    titleLabel_->SetTextColor(TitleColor(state));
    titleLabel_->SetShadowColor(TitleShadowColor(state));
    if (hasTitle && !titleLabel_->Superview()) AddSubview(titleLabel_);
  }

  const CGRect content = contentInsets_.InsetRect(Bounds());
  const CGSize imageSize = image ? image->Size() : CGSize();
  // When hasTitle holds, TitleLabel above has made the label, so titleLabel_ is not null here.
  CGSize titleSize = hasTitle ? SizeWithFont(*title, *titleLabel_->Font()) : CGSize();
  // The title gets the width the image leaves. For example, content 100 wide, an image 30 wide and
  // a title measured at 90 give a 70-wide title and a total of 100.
  titleSize.Width = std::min(titleSize.Width, std::max<CGFloat>(content.Width() - imageSize.Width, 0));
  const CGFloat total = imageSize.Width + titleSize.Width;
  CGFloat x = content.X();
  switch (ContentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::Center:
    // Fill is treated as centring; the floor keeps the start on a whole point.
    case UIControlContentHorizontalAlignment::Fill: x += std::floor((content.Width() - total) / 2); break;
    case UIControlContentHorizontalAlignment::Left: break;
    case UIControlContentHorizontalAlignment::Right: x = content.MaxX() - total; break;
  }
  auto vertical = [&](CGFloat height) {
    switch (ContentVerticalAlignment()) {
      case UIControlContentVerticalAlignment::Top: return content.Y();
      case UIControlContentVerticalAlignment::Bottom: return content.MaxY() - height;
      case UIControlContentVerticalAlignment::Center:
      case UIControlContentVerticalAlignment::Fill: break;
    }
    // Vertical Fill also centres, and the image and the title are each centred on their own
    // height.
    return content.Y() + std::floor((content.Height() - height) / 2);
  };
  // The edge insets shrink or shift each frame after placement and do not move the other piece;
  // with no image the frame has zero size.
  if (imageView_) imageView_->SetFrame(imageInsets_.InsetRect({x, vertical(imageSize.Height), imageSize.Width, imageSize.Height}));
  if (titleLabel_) {
    titleLabel_->SetFrame(titleInsets_.InsetRect(
        {x + imageSize.Width, vertical(titleSize.Height), titleSize.Width, titleSize.Height}));
  }
}

CGSize UIButton::SizeThatFits(CGSize) const {
  // Ignores the offered size. The natural size comes from the current state's title and image, the
  // label's font (or the default bold button font if there is no label yet) and the content
  // insets; the title and image insets are not added.
  const std::optional<std::string> title = Title(State());
  const UIImagePtr image = Image(State());
  const UIFontPtr font = titleLabel_ ? titleLabel_->Font() : UIFont::BoldSystemFontOfSize(UIFont::ButtonFontSize());
  const CGSize titleSize = title ? SizeWithFont(*title, *font) : CGSize();
  const CGSize imageSize = image ? image->Size() : CGSize();
  return {titleSize.Width + imageSize.Width + contentInsets_.Left + contentInsets_.Right,
          std::max(titleSize.Height, imageSize.Height) + contentInsets_.Top + contentInsets_.Bottom};
}

void UIButton::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect bounds = Bounds();
  // The background image is stretched over the bounds and drawn under everything else.
  if (const UIImagePtr background = BackgroundImage(State())) background->Draw(bounds);
  if (type_ == UIButtonType::RoundedRect) {
    CoreGraphics::CGPath body;
    // The half-point inset keeps a stroke centred on the path inside the bounds.
    body.AddRoundedRect(bounds.Inset(0.5, 0.5), 9);
    context->AddPath(body);
    if (Highlighted()) {
      context->SetRGBFillColor(0.02, 0.45, 0.93, 1);
    } else {
      context->SetRGBFillColor(1, 1, 1, 1);
    }
    context->SetRGBStrokeColor(0.55, 0.58, 0.62, 1);
    context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
  } else if (IsGlyphType(type_)) {
    // Example: a 22 by 22 button gives d of 20 and u of 4.
    const CGFloat d = std::min(bounds.Width(), bounds.Height()) - 2;
    const CGRect circle(bounds.MidX() - d / 2, bounds.MidY() - d / 2, d, d);
    // InfoLight reverses the scheme with a white disc and a dark mark; the other types draw a
    // white mark on a dark or blue disc.
    const bool light = type_ == UIButtonType::InfoLight;
    if (type_ == UIButtonType::InfoDark) {
      context->SetRGBFillColor(0.2, 0.2, 0.2, 1);
    } else if (light) {
      context->SetRGBFillColor(1, 1, 1, 1);
    } else {
      context->SetRGBFillColor(0.14, 0.44, 0.86, 1);
    }
    context->FillEllipseInRect(circle);
    context->SetLineWidth(2.5);
    context->SetLineCap(CoreGraphics::CGLineCap::Round);
    if (light) {
      context->SetRGBStrokeColor(0.2, 0.2, 0.2, 1);
    } else {
      context->SetRGBStrokeColor(1, 1, 1, 1);
    }
    const CGFloat cx = circle.MidX(), cy = circle.MidY(), u = d / 5;
    switch (type_) {
      case UIButtonType::DetailDisclosure:
        context->MoveToPoint(cx - u * 0.6, cy - u);
        context->AddLineToPoint(cx + u * 0.6, cy);
        context->AddLineToPoint(cx - u * 0.6, cy + u);
        break;
      case UIButtonType::ContactAdd:
        context->MoveToPoint(cx - u * 1.2, cy);
        context->AddLineToPoint(cx + u * 1.2, cy);
        context->MoveToPoint(cx, cy - u * 1.2);
        context->AddLineToPoint(cx, cy + u * 1.2);
        break;
      default:  // the info "i"
        context->MoveToPoint(cx, cy - u * 0.3);
        context->AddLineToPoint(cx, cy + u * 1.2);
        // A very short segment with a round cap shows as the dot of the i.
        context->MoveToPoint(cx, cy - u * 1.2);
        context->AddLineToPoint(cx, cy - u * 1.15);
        break;
    }
    context->StrokePath();
  }
}

}  // namespace UIKit
