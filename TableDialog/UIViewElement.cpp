/*
 * Gives each row its own reuse key from a process-wide counter, so any dequeued cell is one this
 * row built, with its view already inside. GetHeight reads the view's bounds, and Dispose detaches
 * and releases the view.
 */
#include "TableDialog/UIViewElement.h"

#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

namespace {

// One key per element ever made; main thread only, so a plain counter.
std::string NextKey() {
  static unsigned long made = 0;
  // The first element gets "TableDialog.UIViewElement.0", the next ".1", and so on.
  return "TableDialog.UIViewElement." + std::to_string(made++);
}

}  // namespace

UIViewElement::UIViewElement(std::optional<std::string> caption, std::shared_ptr<UIKit::UIView> view, bool transparent)
    : Element(std::move(caption)), key_(NextKey()), view_(std::move(view)), transparent_(transparent) {}

std::shared_ptr<UIKit::UITableViewCell> UIViewElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  // A reused cell is returned untouched, so a later SetTransparent does not reach it.
  if (auto cell = tableView.DequeueReusableCellWithIdentifier(key_)) return cell;
  auto cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, key_);
  if (transparent_) {
    cell->SetBackgroundColor(UIKit::UIColor::ClearColor());
    auto background = UIKit::MakeView<UIKit::UIView>();
    background->SetBackgroundColor(UIKit::UIColor::ClearColor());
    cell->SetBackgroundView(std::move(background));
    cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::None);
  }
  // A null view leaves the cell empty, and GetHeight then answers 0.
  if (view_) cell->ContentView()->AddSubview(view_);
  return cell;
}

UIKit::CGFloat UIViewElement::GetHeight(UIKit::UITableView&, UIKit::NSIndexPath) {
  return view_ ? view_->Bounds().Height() : 0;
}

void UIViewElement::Dispose() {
  if (view_) {
    view_->RemoveFromSuperview();
    view_.reset();
  }
  Element::Dispose();
}

}  // namespace TableDialog
