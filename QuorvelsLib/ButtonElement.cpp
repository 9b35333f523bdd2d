/*
 * Builds and reuses the table cells of button rows. GetCell takes a reusable cell from the table
 * under kCellKey and points it at this row, or makes a new one. The cell's button raises the
 * Tapped handlers of whichever row the cell shows at tap time. That row is held weakly, so a tap
 * after the row is dropped raises nothing. Colours are set once, when the cell is made; Update
 * changes only the title and the row.
 */
#include "QuorvelsLib/ButtonElement.h"

#include "Platform/UIKit/UITableView.h"

namespace QuorvelsLib {

using UIKit::CGRect;

ButtonElement::ButtonElement(std::string caption, UIKit::UIColorPtr color)
    : Element(std::move(caption)), color_(std::move(color)) {}

ButtonElement::ButtonElement(std::string caption, UIKit::UIColorPtr color, std::function<void()> tapped)
    : ButtonElement(std::move(caption), std::move(color)) {
  tapped_.Add(std::move(tapped));
}

void ButtonElement::Selected(TableDialog::DialogViewController&, UIKit::UITableView& tableView,
                             UIKit::NSIndexPath indexPath) {
  // Only clears the animated highlight, since the button does the row's work.
  tableView.DeselectRowAtIndexPath(indexPath, true);
}

std::shared_ptr<UIKit::UITableViewCell> ButtonElement::GetCell(TableDialog::DialogViewController&,
                                                               UIKit::UITableView& tableView) {
  auto self = std::static_pointer_cast<ButtonElement>(shared_from_this());
  // A cell of another type dequeued under this key fails the cast, and a new cell is made instead.
  if (auto reused = std::dynamic_pointer_cast<ButtonCellView>(tableView.DequeueReusableCellWithIdentifier(kCellKey))) {
    reused->Update(self);
    return reused;
  }
  return UIKit::MakeView<ButtonCellView>(self);
}

ButtonElement::ButtonCellView::ButtonCellView(UIKit::ViewKey key, const std::shared_ptr<ButtonElement>& element)
    : UITableViewCell(key, UIKit::UITableViewCellStyle::Value1, std::string(kCellKey)),
      button_(UIKit::MakeView<UIGlassyButton>(CGRect{})),
      element_(element) {
  SetBackgroundColor(UIKit::UIColor::ClearColor());
  button_->SetColor(element->Color());
  button_->SetTitleColor(element->TitleColor());
  button_->SetTitle(element->Caption().value_or(std::string()));
  // The row the cell shows at the time of the tap, not the one it was made
  // for.
  button_->AddTarget(UIKit::UIControlEventTouchUpInside, [this](UIKit::UIControl&) {
    if (auto shown = element_.lock(); shown && shown->Tapped().HasHandlers()) shown->Tapped().Raise();
  });
  ContentView()->AddSubview(button_);
}

void ButtonElement::ButtonCellView::Update(const std::shared_ptr<ButtonElement>& element) {
  button_->SetTitle(element->Caption().value_or(std::string()));
  element_ = element;
}

void ButtonElement::ButtonCellView::LayoutSubviews() {
  UITableViewCell::LayoutSubviews();
  const CGRect content = ContentView()->Bounds();
  // The button sits 2 points in on every side: a 300 by 44 content view gives a 296 by 40 button
  // at (2, 2).
  button_->SetFrame({content.X() + 2, content.Y() + 2, content.Width() - 4, content.Height() - 4});
}

}  // namespace QuorvelsLib
