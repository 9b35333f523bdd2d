/*
 * Gives the table an OwnerDrawnCell for each row. GetCell reuses a cell with the row's identifier
 * and points its one view at the row, or makes a new cell, then asks both to redraw. The view's
 * DrawRect calls the row's Draw, and GetHeight asks the row's Height.
 */
#include "TableDialog/OwnerDrawnElement.h"

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

OwnerDrawnElement::OwnerDrawnElement(UIKit::UITableViewCellStyle style, std::string reuseIdentifier)
    : cellReuseIdentifier_(std::move(reuseIdentifier)), style_(style) {}

std::shared_ptr<UIKit::UITableViewCell> OwnerDrawnElement::GetCell(DialogViewController&,
                                                                   UIKit::UITableView& tableView) {
  const auto self = std::static_pointer_cast<OwnerDrawnElement>(shared_from_this());
  // A dequeued cell of another class casts to null, so a new cell is made.
  auto cell = std::dynamic_pointer_cast<OwnerDrawnCell>(tableView.DequeueReusableCellWithIdentifier(cellReuseIdentifier_));
  if (cell) {
    cell->SetElement(self);
  } else {
    cell = UIKit::MakeView<OwnerDrawnCell>(self, style_, cellReuseIdentifier_);
  }
  cell->Update();
  return cell;
}

UIKit::CGFloat OwnerDrawnElement::GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath) {
  return Height(tableView.Bounds());
}

void OwnerDrawnElement::OwnerDrawnCellView::DrawRect(const UIKit::CGRect& rect) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  // Nothing is drawn once the row is gone, or when there is no context.
  if (const auto element = Element(); element && context) element->Draw(rect, *context, *this);
}

OwnerDrawnElement::OwnerDrawnCell::OwnerDrawnCell(UIKit::ViewKey key, const std::shared_ptr<OwnerDrawnElement>& element,
                                                  UIKit::UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {
  SetElement(element);
}

void OwnerDrawnElement::OwnerDrawnCell::SetElement(const std::shared_ptr<OwnerDrawnElement>& element) {
  if (view_) {
    view_->SetElement(element);
    return;
  }
  // The constructor calls this, so view_ is always set by the time Update or LayoutSubviews runs.
  view_ = UIKit::MakeView<OwnerDrawnCellView>(element);
  ContentView()->AddSubview(view_);
}

void OwnerDrawnElement::OwnerDrawnCell::Update() {
  SetNeedsDisplay();
  view_->SetNeedsDisplay();
}

void OwnerDrawnElement::OwnerDrawnCell::LayoutSubviews() {
  UITableViewCell::LayoutSubviews();
  // The view is resized to cover the content view on each layout.
  view_->SetFrame(ContentView()->Bounds());
}

}  // namespace TableDialog
