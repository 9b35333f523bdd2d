/*
 * Builds a table cell: a content view holding an image view and one or two labels, with fonts,
 * colours and alignment chosen by the cell style, plus an optional accessory at the right edge (a
 * caller's view, a detail-disclosure button or a glyph). Each setter for selection, highlight,
 * selection style, backgrounds, placement and accessory ends in UpdateLook, which pushes Lit() to
 * the labels, image, glyph, plate and background views. A placement other than Plain adds a plate
 * view that carries the background colour instead of the layer. In Plain placement, DrawRect draws
 * the selection and a bottom separator. LayoutSubviews places the accessory first, because the
 * content view gets only the width the accessory leaves.
 */
#include "Platform/UIKit/UITableViewCell.h"

#include <algorithm>
#include <cmath>

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UITableViewCellPlate.h"

namespace UIKit {
namespace {

// Gap from the cell's edges, and between the image, text and accessory.
constexpr CGFloat kMargin = 10;
// Width of Value2's right-aligned title column; the detail starts 6 points past it.
constexpr CGFloat kValue2Column = 67;

// Labels have no background and are not opaque, so the cell's ground, plate or selection shows
// through them; highlighted text turns white.
std::shared_ptr<UILabel> MakeLabel(const UIFontPtr& font, const UIColorPtr& color) {
  auto label = MakeView<UILabel>();
  label->SetFont(font);
  label->SetTextColor(color);
  label->SetHighlightedTextColor(UIColor::WhiteColor());
  label->SetBackgroundColor(nullptr);
  label->SetOpaque(false);
  return label;
}

const UIColorPtr& DetailBlue() {
  static const UIColorPtr color = UIColor::FromRGBA(0.22, 0.33, 0.53, 1);
  return color;
}

const UIColorPtr& LabelBlue() {
  static const UIColorPtr color = UIColor::FromRGBA(0.32, 0.40, 0.57, 1);
  return color;
}

}  // namespace

// Starts at 320×44; the content view follows later size changes through its autoresizing mask.
// Every style makes textLabel_, but only Value1, Value2 and Subtitle make detailTextLabel_, which
// is why shared code checks it for null.
UITableViewCell::UITableViewCell(ViewKey key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(key, CGRect(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(MakeView<UIView>(CGRect(0, 0, 320, 44))),
      imageView_(MakeView<UIImageView>()) {
  SetBackgroundColor(UIColor::WhiteColor());
  contentView_->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  contentView_->SetOpaque(false);
  switch (style_) {
    case UITableViewCellStyle::Default:
      textLabel_ = MakeLabel(UIFont::BoldSystemFontOfSize(20), UIColor::BlackColor());
      break;
    case UITableViewCellStyle::Value1:
      textLabel_ = MakeLabel(UIFont::BoldSystemFontOfSize(17), UIColor::BlackColor());
      detailTextLabel_ = MakeLabel(UIFont::SystemFontOfSize(17), DetailBlue());
      detailTextLabel_->SetTextAlignment(UITextAlignment::Right);
      break;
    case UITableViewCellStyle::Value2:
      textLabel_ = MakeLabel(UIFont::BoldSystemFontOfSize(12), LabelBlue());
      textLabel_->SetTextAlignment(UITextAlignment::Right);
      detailTextLabel_ = MakeLabel(UIFont::BoldSystemFontOfSize(15), UIColor::BlackColor());
      break;
    case UITableViewCellStyle::Subtitle:
      textLabel_ = MakeLabel(UIFont::BoldSystemFontOfSize(18), UIColor::BlackColor());
      detailTextLabel_ = MakeLabel(UIFont::SystemFontOfSize(14), UIColor::GrayColor());
      break;
  }
  contentView_->AddSubview(imageView_);
  contentView_->AddSubview(textLabel_);
  if (detailTextLabel_) contentView_->AddSubview(detailTextLabel_);
  AddSubview(contentView_);
}

UITableViewCell::~UITableViewCell() = default;

void UITableViewCell::SetAccessoryType(UITableViewCellAccessoryType type) {
  // An unchanged type returns early, so the standard accessory is not rebuilt.
  if (type == accessoryType_) return;
  accessoryType_ = type;
  UpdateAccessory();
}

void UITableViewCell::SetAccessoryView(std::shared_ptr<UIView> view) {
  if (view == accessoryView_) return;
  // The old view is detached only while it is still this cell's child, so a view moved elsewhere
  // keeps its new parent.
  if (accessoryView_ && accessoryView_->Superview() == this) accessoryView_->RemoveFromSuperview();
  accessoryView_ = std::move(view);
  UpdateAccessory();
}

void UITableViewCell::UpdateAccessory() {
  // The standard accessory is rebuilt from scratch on each call; a caller's accessory view wins
  // over the type, and the disclosure button reports taps through accessoryTapped_ when that is
  // set.
  if (standardAccessory_) {
    standardAccessory_->RemoveFromSuperview();
    standardAccessory_.reset();
  }
  if (accessoryView_) {
    AddSubview(accessoryView_);
  } else if (accessoryType_ == UITableViewCellAccessoryType::DetailDisclosureButton) {
    auto button = UIButton::FromType(UIButtonType::DetailDisclosure);
    button->AddTarget(UIControlEventTouchUpInside, [this](UIControl&) {
      if (accessoryTapped_) accessoryTapped_(*this);
    });
    standardAccessory_ = std::move(button);
  } else if (accessoryType_ != UITableViewCellAccessoryType::None) {
    standardAccessory_ = MakeView<UITableViewCellAccessoryGlyph>(accessoryType_);
  }
  if (standardAccessory_) AddSubview(standardAccessory_);
  UpdateLook();
  SetNeedsLayout();
}

// The caller's view first, else the standard one; null when there is neither.
UIView* UITableViewCell::CurrentAccessory() const noexcept {
  return accessoryView_ ? accessoryView_.get() : standardAccessory_.get();
}

void UITableViewCell::SetSelectionStyle(UITableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  UpdateLook();
}

void UITableViewCell::SetBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_ && backgroundView_->Superview() == this) backgroundView_->RemoveFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) {
    // Fills the bounds and follows size changes; it sits below the content view so the labels draw
    // over it.
    backgroundView_->SetFrame(Bounds());
    backgroundView_->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    InsertSubviewBelow(backgroundView_, contentView_.get());
  }
  UpdateLook();
}

void UITableViewCell::SetSelectedBackgroundView(std::shared_ptr<UIView> view) {
  if (selectedBackgroundView_ && selectedBackgroundView_->Superview() == this) {
    selectedBackgroundView_->RemoveFromSuperview();
  }
  selectedBackgroundView_ = std::move(view);
  if (selectedBackgroundView_) {
    selectedBackgroundView_->SetFrame(Bounds());
    selectedBackgroundView_->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    InsertSubviewBelow(selectedBackgroundView_, contentView_.get());
  }
  UpdateLook();
}

void UITableViewCell::SetSelected(bool selected, bool) {
  // An unchanged state returns early; the animated flag is ignored.
  if (selected == selected_) return;
  selected_ = selected;
  UpdateLook();
}

void UITableViewCell::SetHighlighted(bool highlighted, bool) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  UpdateLook();
}

// Clears the highlight and then the selection, so a dequeued cell starts unlit.
void UITableViewCell::PrepareForReuse() {
  SetHighlighted(false);
  SetSelected(false);
}

void UITableViewCell::SetPlacement(UITableViewCellPlacement placement) {
  if (placement == placement_) return;
  placement_ = placement;
  const bool grouped = placement_ != UITableViewCellPlacement::Plain;
  // The plate is made on the first non-Plain placement, at index 0 below all other subviews, and
  // kept afterwards; on a return to Plain it is only hidden.
  if (grouped && !plate_) {
    plate_ = MakeView<UITableViewCellPlate>();
    plate_->SetFrame(Bounds());
    InsertSubview(plate_, 0);
  }
  if (plate_) plate_->SetHidden(!grouped);
  ShowGround();
  UpdateLook();
}

void UITableViewCell::SetBackgroundColor(UIColorPtr color) {
  UIView::SetBackgroundColor(std::move(color));
  ShowGround();
}

// Depends on plate_ existing whenever placement_ is not Plain; SetPlacement creates it before
// calling this.
void UITableViewCell::ShowGround() {
  if (placement_ == UITableViewCellPlacement::Plain) {
    // Back from a grouped section: the colour goes on the layer again.
    if (plate_) UIView::SetBackgroundColor(BackgroundColor());
    return;
  }
  // A square ground would show past the plate's rounded corners.
  plate_->SetGround(BackgroundColor());
  Layer().SetBackgroundColor(std::nullopt);
}

void UITableViewCell::UpdateLook() {
  const bool lit = Lit();
  textLabel_->SetHighlighted(lit);
  if (detailTextLabel_) detailTextLabel_->SetHighlighted(lit);
  imageView_->SetHighlighted(lit);
  if (auto* glyph = dynamic_cast<UITableViewCellAccessoryGlyph*>(standardAccessory_.get())) glyph->SetLit(lit);
  // The plate draws the lit state only when no selected background view replaces it; the normal
  // background is hidden only when that replacement shows.
  if (plate_) plate_->SetLook(placement_, lit && !selectedBackgroundView_, selectionStyle_);
  if (selectedBackgroundView_) selectedBackgroundView_->SetHidden(!lit);
  if (backgroundView_) backgroundView_->SetHidden(lit && selectedBackgroundView_);
  SetNeedsDisplay();
}

void UITableViewCell::LayoutSubviews() {
  const CGRect b = Bounds();
  CGFloat contentWidth = b.Width();
  if (UIView* accessory = CurrentAccessory()) {
    CGSize size = accessory->Frame().Size;
    // A standard accessory uses its fitted size when that has positive width, else its frame size.
    // Example: bounds 320 wide, accessory 20 wide gives x = 290 and a content width of 290.
    if (accessory == standardAccessory_.get() && accessory->SizeThatFits({}).Width > 0) size = accessory->SizeThatFits({});
    const CGFloat x = b.Width() - kMargin - size.Width;
    accessory->SetFrame({std::floor(x), std::floor(b.MidY() - size.Height / 2), size.Width, size.Height});
    contentWidth = std::max<CGFloat>(x, 0);
  }
  contentView_->SetFrame({0, 0, contentWidth, b.Height()});
  if (plate_) plate_->SetFrame(b);

  const CGFloat h = b.Height();
  CGFloat textX = kMargin;
  if (const UIImagePtr& image = imageView_->Image()) {
    // The image is capped at the row height, and text starts one margin after it; a 30-wide image
    // gives textX = 50.
    const CGSize size{std::min(image->Size().Width, h), std::min(image->Size().Height, h)};
    imageView_->SetFrame({kMargin, std::floor((h - size.Height) / 2), size.Width, size.Height});
    textX = kMargin + size.Width + kMargin;
  } else {
    imageView_->SetFrame({});
  }
  const CGFloat right = contentWidth - kMargin;
  // Clamped at 0 so a wide image or accessory never yields a negative label width.
  const CGFloat room = std::max<CGFloat>(right - textX, 0);
  switch (style_) {
    case UITableViewCellStyle::Default:
      textLabel_->SetFrame({textX, 0, room, h});
      break;
    case UITableViewCellStyle::Value1: {
      // Value1 gives the detail its fitted width, up to the room, right-aligned; the title gets
      // the rest minus a margin. Example: room 270, detail 80 gives a title width of 180.
      const CGFloat detailWidth = std::min(detailTextLabel_->SizeThatFits({room, h}).Width, room);
      detailTextLabel_->SetFrame({right - detailWidth, 0, detailWidth, h});
      textLabel_->SetFrame({textX, 0, std::max<CGFloat>(room - detailWidth - kMargin, 0), h});
      break;
    }
    case UITableViewCellStyle::Value2:
      // Value2 ignores the image: the title fills a fixed column at x = 10, and the detail runs
      // from x = 83 to right.
      textLabel_->SetFrame({kMargin, 0, kValue2Column, h});
      detailTextLabel_->SetFrame({kMargin + kValue2Column + 6, 0,
                                  std::max<CGFloat>(right - kMargin - kValue2Column - 6, 0), h});
      break;
    case UITableViewCellStyle::Subtitle: {
      const CGFloat textHeight = std::ceil(textLabel_->Font()->LineHeight());
      // An empty detail gets zero height, so the title alone is centred vertically.
      const CGFloat detailHeight = detailTextLabel_->Text().empty() ? 0 : std::ceil(detailTextLabel_->Font()->LineHeight());
      const CGFloat top = std::floor((h - textHeight - detailHeight) / 2);
      textLabel_->SetFrame({textX, top, room, textHeight});
      detailTextLabel_->SetFrame({textX, top + textHeight, room, detailHeight});
      break;
    }
  }
}

void UITableViewCell::DrawRect(const CGRect&) {
  // Grouped placements draw nothing here because the plate paints them. Plain cells draw the
  // selection only when there is no selected background view, then a 1-point grey line along the
  // bottom edge.
  if (placement_ != UITableViewCellPlacement::Plain) return;
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  if (Lit() && !selectedBackgroundView_) DrawCellSelection(*context, b, selectionStyle_);
  context->SetRGBFillColor(0.88, 0.88, 0.88, 1);
  context->FillRect({b.X(), b.MaxY() - 1, b.Width(), 1});
}

}  // namespace UIKit
