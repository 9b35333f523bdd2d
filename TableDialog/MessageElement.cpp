/*
 * Makes the summary row's cell. GetCell reuses or makes a MessageCell and copies the element's
 * fields into its summary view, GetHeight answers the fixed height, and Selected passes the tap to
 * Tapped's handlers.
 */
#include "TableDialog/MessageElement.h"

#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

MessageElement::MessageElement() : Element(std::string()) {}

MessageElement::MessageElement(TapHandler tapped) : MessageElement() { Tapped.Add(std::move(tapped)); }

std::shared_ptr<UIKit::UITableViewCell> MessageElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  // A reused cell of another class casts to null, so a fresh MessageCell is made. Either way
  // Update refills it, so a reused cell never keeps the fields of the row it served before.
  auto cell = std::dynamic_pointer_cast<MessageCell>(tableView.DequeueReusableCellWithIdentifier(kCellKey));
  if (!cell) cell = UIKit::MakeView<MessageCell>();
  cell->Update(*this);
  return cell;
}

void MessageElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  Tapped.Raise(dialog, tableView, path);
}

UIKit::CGFloat MessageElement::GetHeight(UIKit::UITableView&, UIKit::NSIndexPath) { return kHeight; }

MessageElement::MessageCell::MessageCell(UIKit::ViewKey key)
    : UITableViewCell(key, UIKit::UITableViewCellStyle::Default, std::string(kCellKey)),
      view_(UIKit::MakeView<MessageSummaryView>()) {
  ContentView()->AddSubview(view_);
  SetAccessoryType(UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
}

void MessageElement::MessageCell::Update(const MessageElement& element) {
  view_->Update(element.Sender, element.Body, element.Subject, element.Date, element.NewFlag, element.MessageCount);
}

void MessageElement::MessageCell::LayoutSubviews() {
  UITableViewCell::LayoutSubviews();
  // The summary lays itself out by its own width, so it is resized to the content view and redrawn
  // on each layout.
  view_->SetFrame(ContentView()->Bounds());
  view_->SetNeedsDisplay();
}

}  // namespace TableDialog
