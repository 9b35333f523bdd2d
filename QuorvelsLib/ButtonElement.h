#pragma once
// A dialog row that is one glassy button filling the cell (2 points in from
// every side): the caption is its title, Color() its tint and TitleColor()
// its title colour (white when null). A tap on the button raises Tapped;
// selecting the row itself only deselects it.
//
// Reuse: a cell made for one button row may show another later. It then
// takes the new row's caption and raises the new row's Tapped, but keeps the
// colours of the row it was made for. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "QuorvelsLib/UIGlassyButton.h"
#include "TableDialog/Element.h"
#include "TableDialog/EventHandlers.h"

namespace QuorvelsLib {

class ButtonElement : public TableDialog::Element {
 public:
  static constexpr std::string_view kCellKey = "ButtonElement";

  // The cell: a clear Value1 cell holding the button in its content view.
  class ButtonCellView : public UIKit::UITableViewCell {
   public:
    explicit ButtonCellView(UIKit::ViewKey key, const std::shared_ptr<ButtonElement>& element);

    const std::shared_ptr<UIGlassyButton>& Button() const noexcept { return button_; }
    // The row the cell shows now (null once that row is gone).
    std::shared_ptr<ButtonElement> Element() const { return element_.lock(); }
    // Shows `element`'s caption and raises its Tapped from now on; the
    // colours stay.
    void Update(const std::shared_ptr<ButtonElement>& element);

    void LayoutSubviews() override;

   private:
    std::shared_ptr<UIGlassyButton> button_;
    std::weak_ptr<ButtonElement> element_;
  };

  ButtonElement(std::string caption, UIKit::UIColorPtr color);
  ButtonElement(std::string caption, UIKit::UIColorPtr color, std::function<void()> tapped);

  const UIKit::UIColorPtr& Color() const noexcept { return color_; }
  void SetColor(UIKit::UIColorPtr color) { color_ = std::move(color); }
  // May be null (white).
  const UIKit::UIColorPtr& TitleColor() const noexcept { return titleColor_; }
  void SetTitleColor(UIKit::UIColorPtr color) { titleColor_ = std::move(color); }
  TableDialog::EventHandlers<>& Tapped() noexcept { return tapped_; }

  std::string Summary() const override { return Caption().value_or(std::string()); }
  void Selected(TableDialog::DialogViewController& dialog, UIKit::UITableView& tableView,
                UIKit::NSIndexPath indexPath) override;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(TableDialog::DialogViewController& dialog,
                                                  UIKit::UITableView& tableView) override;

 private:
  UIKit::UIColorPtr color_;
  UIKit::UIColorPtr titleColor_;
  TableDialog::EventHandlers<> tapped_;
};

}  // namespace QuorvelsLib
