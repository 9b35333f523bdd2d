#pragma once
// A row that shows a view of the caller's, as tall as the view. Each element
// has a reuse key of its own, so its view lives in exactly one cell, which
// the table hands back whenever the row shows again. A transparent row
// draws no cell background and cannot be selected. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/UIKit/UIView.h"
#include "TableDialog/Element.h"
#include "TableDialog/IElementSizing.h"

namespace TableDialog {

class UIViewElement : public Element, public IElementSizing {
 public:
  UIViewElement(std::optional<std::string> caption, std::shared_ptr<UIKit::UIView> view, bool transparent);

  const std::string& Key() const noexcept { return key_; }
  const std::shared_ptr<UIKit::UIView>& View() const noexcept { return view_; }
  bool Transparent() const noexcept { return transparent_; }
  void SetTransparent(bool transparent) noexcept { transparent_ = transparent; }

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // The view's height; 0 once disposed.
  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;
  // Takes the view out of its cell and drops it.
  void Dispose() override;

 private:
  std::string key_;
  std::shared_ptr<UIKit::UIView> view_;
  bool transparent_;
};

}  // namespace TableDialog
