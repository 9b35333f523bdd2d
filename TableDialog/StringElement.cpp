/*
 * Implements the plain string row. The constructors store the caption, an optional value and an
 * optional tap handler. GetCell builds or reuses a Value1 cell, choosing the reuse key by whether
 * a value is set. Selected raises the tap handlers and then deselects the row, and Matches tries
 * the value before falling back to Element's caption search.
 */
#include "TableDialog/StringElement.h"

#include "Platform/UIKit/UITableView.h"
#include "TableDialog/TextMatch.h"

namespace TableDialog {

StringElement::StringElement(std::optional<std::string> caption) : Element(std::move(caption)) {}

StringElement::StringElement(std::optional<std::string> caption, std::optional<std::string> value)
    : Element(std::move(caption)), value_(std::move(value)) {}

StringElement::StringElement(std::optional<std::string> caption, std::function<void()> tapped)
    : Element(std::move(caption)) {
  tapped_.Add(std::move(tapped));
}

StringElement::StringElement(std::optional<std::string> caption, std::optional<std::string> value,
                             std::function<void()> tapped)
    : Element(std::move(caption)), value_(std::move(value)) {
  tapped_.Add(std::move(tapped));
}

bool StringElement::Matches(std::string_view text) const {
  // A row without a value goes straight to the caption test; with value "Jazz Standards" and text
  // "jaz", this line answers true without asking Element.
  if (value_ && ContainsIgnoringCase(*value_, text)) return true;
  return Element::Matches(text);
}

void StringElement::Selected(DialogViewController&, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  // With no handlers the row is still deselected, with animation, so no highlight stays behind.
  if (tapped_.HasHandlers()) tapped_.Raise();
  tableView.DeselectRowAtIndexPath(path, true);
}

std::string StringElement::Summary() const { return Caption().value_or(std::string()); }

std::shared_ptr<UIKit::UITableViewCell> StringElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  // Rows with and without a value take cells from separate reuse pools, though both pools hold
  // Value1 cells.
  const std::string_view key = value_ ? kValueCellKey : kPlainCellKey;
  auto cell = tableView.DequeueReusableCellWithIdentifier(key);
  if (!cell) cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Value1, std::string(key));
  // This is set on every call, because a reused cell may come from a row whose tap state differs.
  cell->SetSelectionStyle(tapped_.HasHandlers() ? UIKit::UITableViewCellSelectionStyle::Blue
                                                : UIKit::UITableViewCellSelectionStyle::None);
  cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::None);
  // A missing caption shows as an empty label rather than leaving the reused cell's old text.
  cell->TextLabel()->SetText(Caption().value_or(std::string()));
  cell->TextLabel()->SetTextAlignment(alignment_);
  if (const auto& detail = cell->DetailTextLabel()) {
    detail->SetText(value_.value_or(std::string()));
    // The string rows share these cells and some of them wrap the detail
    // (MultilineElement), so every use puts back the one-line look.
    detail->SetLineBreakMode(UIKit::UILineBreakMode::TailTruncation);
    detail->SetLines(1);
    detail->SetTextAlignment(UIKit::UITextAlignment::Right);
  }
  return cell;
}

}  // namespace TableDialog
