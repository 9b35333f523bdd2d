#pragma once
// A row of a caption and an optional value (shown at the right, Value1
// cell), with an optional tap action. Cells are reused under one of two
// keys, by whether the row has a value; the selection look follows whether
// there is a tap action, on new and reused cells alike. Searches find the
// text in the value as well as in the caption. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "Platform/UIKit/UIStringDrawing.h"
#include "TableDialog/Element.h"
#include "TableDialog/EventHandlers.h"

namespace TableDialog {

class StringElement : public Element {
 public:
  static constexpr std::string_view kPlainCellKey = "TableDialog.StringElement";
  static constexpr std::string_view kValueCellKey = "TableDialog.StringElement.Value";

  explicit StringElement(std::optional<std::string> caption);
  StringElement(std::optional<std::string> caption, std::optional<std::string> value);
  StringElement(std::optional<std::string> caption, std::function<void()> tapped);
  StringElement(std::optional<std::string> caption, std::optional<std::string> value, std::function<void()> tapped);

  const std::optional<std::string>& Value() const noexcept { return value_; }
  void SetValue(std::optional<std::string> value) { value_ = std::move(value); }
  // Raised when the row is selected, before it is deselected.
  EventHandlers<>& Tapped() noexcept { return tapped_; }
  UIKit::UITextAlignment Alignment() const noexcept { return alignment_; }
  void SetAlignment(UIKit::UITextAlignment alignment) noexcept { alignment_ = alignment; }

  bool Matches(std::string_view text) const override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  // The caption.
  std::string Summary() const override;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;

 private:
  std::optional<std::string> value_;
  EventHandlers<> tapped_;
  UIKit::UITextAlignment alignment_ = UIKit::UITextAlignment::Left;
};

}  // namespace TableDialog
