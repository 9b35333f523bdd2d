#pragma once
// A mail-style summary row, 78 high, drawn by a MessageSummaryView inside a
// MessageCell. The fields are read when a cell is filled. A tap runs Tapped
// and leaves the row selected. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "TableDialog/Element.h"
#include "TableDialog/EventHandlers.h"
#include "TableDialog/IElementSizing.h"
#include "TableDialog/MessageSummaryView.h"

namespace TableDialog {

class MessageElement : public Element, public IElementSizing {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.MessageElement";
  static constexpr UIKit::CGFloat kHeight = 78;

  using TapHandler = std::function<void(DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath)>;

  class MessageCell;

  MessageElement();
  explicit MessageElement(TapHandler tapped);

  std::string Sender;
  std::string Body;
  std::string Subject;
  EventHandlers<DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath> Tapped;
  Foundation::DateTime Date;
  bool NewFlag = false;
  std::int32_t MessageCount = 0;

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Runs Tapped; the row stays selected.
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;
};

// A cell with one MessageSummaryView over its content view, for its life.
class MessageElement::MessageCell : public UIKit::UITableViewCell {
 public:
  MessageCell(UIKit::ViewKey key);

  const std::shared_ptr<MessageSummaryView>& View() const noexcept { return view_; }
  // Shows `element`'s fields.
  void Update(const MessageElement& element);

  void LayoutSubviews() override;

 private:
  std::shared_ptr<MessageSummaryView> view_;
};

}  // namespace TableDialog
