/*
 * Implements the cell of a boolean element shown as a caption and an image button: a touch on the
 * button flips the element's value, redraws the image and raises Tapped. GetCell reuses a dequeued
 * cell by pointing it at this element through UpdateFrom, or else builds a new one, and keeps it
 * in cell_. The cell reaches its element only through Parent(), so taps and image updates do
 * nothing when that answers null.
 */
#include "TableDialog/BaseBooleanImageElement.h"

#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

namespace {

const UIKit::UIFontPtr& CaptionFont() {
  // Made once and shared by every cell.
  static const UIKit::UIFontPtr font = UIKit::UIFont::BoldSystemFontOfSize(17);
  return font;
}

}  // namespace

using Cell = BaseBooleanImageElement::TextWithImageCellView;

Cell::TextWithImageCellView(UIKit::ViewKey key, const std::shared_ptr<BaseBooleanImageElement>& parent)
    : UITableViewCell(key, UIKit::UITableViewCellStyle::Value1, std::string(kCellKey)),
      label_(UIKit::MakeView<UIKit::UILabel>()),
      button_(UIKit::UIButton::FromType(UIKit::UIButtonType::Custom)) {
  label_->SetTextAlignment(UIKit::UITextAlignment::Left);
  label_->SetFont(CaptionFont());
  label_->SetBackgroundColor(UIKit::UIColor::ClearColor());
  button_->AddTarget(UIKit::UIControlEventTouchDown, [this](UIKit::UIControl&) {
    // The button is this cell's own, so it never outlives `this`.
    const auto element = Parent();
    if (!element) return;
    // The value flips before UpdateImage, so GetImage sees the new value. Tapped is raised last,
    // after the image matches.
    element->SetValue(!element->Value());
    UpdateImage();
    element->Tapped().Raise();
  });
  ContentView()->AddSubview(label_);
  ContentView()->AddSubview(button_);
  UpdateFrom(parent);
}

void Cell::UpdateFrom(const std::shared_ptr<BaseBooleanImageElement>& parent) {
  // A reused cell is rebound here to the new element; a missing caption shows as empty text.
  parent_ = parent;
  label_->SetText(parent->Caption().value_or(std::string()));
  UpdateImage();
}

void Cell::UpdateImage() {
  if (const auto element = Parent()) button_->SetImage(element->GetImage(), UIKit::UIControlStateNormal);
}

void Cell::LayoutSubviews() {
  UITableViewCell::LayoutSubviews();
  const auto bounds = ContentView()->Bounds();
  const UIKit::CGFloat w = bounds.Width();
  const UIKit::CGFloat h = bounds.Height();
  // The label starts 8 points in, is 22 high and vertically centred, and leaves 40 points on the
  // right for the button. With 320 by 44 content the label is (8, 11, 272, 22). The button, 32
  // wide and 48 high, sits at the right edge from 3 points above the top.
  label_->SetFrame({8, (h - 22) / 2, w - 40, 22});
  button_->SetFrame({w - 32, -3, 32, 48});
}

std::shared_ptr<UIKit::UITableViewCell> BaseBooleanImageElement::GetCell(DialogViewController&,
                                                                         UIKit::UITableView& tableView) {
  const auto self = std::static_pointer_cast<BaseBooleanImageElement>(shared_from_this());
  // Gives null when nothing is dequeued or the dequeued cell is of another type, and then a new
  // cell is made.
  auto cell = std::dynamic_pointer_cast<TextWithImageCellView>(tableView.DequeueReusableCellWithIdentifier(kCellKey));
  if (cell) {
    cell->UpdateFrom(self);
  } else {
    cell = UIKit::MakeView<TextWithImageCellView>(self);
  }
  cell_ = cell;
  return cell;
}

}  // namespace TableDialog
