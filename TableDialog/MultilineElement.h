#pragma once
// A string row whose value wraps onto as many lines as it needs, left
// aligned under the row's own height (at least 50). An editable row opens
// an EntryScreen on its value when selected; when that screen goes away the
// edited text becomes the value, Changed is raised and the row reloads.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TableDialog/EntryScreen.h"
#include "TableDialog/EventHandlers.h"
#include "TableDialog/IElementSizing.h"
#include "TableDialog/StringElement.h"

namespace TableDialog {

class MultilineElement : public StringElement, public IElementSizing {
 public:
  // What the heights are measured in.
  static constexpr std::string_view kFontName = "DejaVu Sans";
  static constexpr UIKit::CGFloat kFontSize = 17;
  static constexpr UIKit::CGFloat kTextWidth = 280;
  static constexpr UIKit::CGFloat kMinHeight = 50;

  using StringElement::StringElement;

  bool Editable() const noexcept { return editable_; }
  void SetEditable(bool editable) noexcept { editable_ = editable; }
  // For the editor; 0: no limit.
  int MaxLength() const noexcept { return maxLength_; }
  void SetMaxLength(int maxLength) noexcept { maxLength_ = maxLength; }
  EventHandlers<>& Changed() noexcept { return changed_; }
  // The last editor opened, while the row keeps it.
  const std::shared_ptr<EntryScreen>& Editor() const noexcept { return editor_; }

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Opens the editor when editable (pushed on the dialog's navigation
  // controller; without one, a log line and no editor), then the string
  // row's selection.
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;

 private:
  std::shared_ptr<EntryScreen> editor_;
  EventHandlers<> changed_;
  int maxLength_ = 0;
  bool editable_ = false;
};

}  // namespace TableDialog
