#pragma once
// The base of on/off rows drawn as a picture: the caption at the left and a
// button at the right showing GetImage for the current value. Touching the
// button flips the value (raising ValueChanged), shows the new picture and
// raises Tapped. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UILabel.h"
#include "TableDialog/BoolElement.h"
#include "TableDialog/EventHandlers.h"

namespace TableDialog {

class BaseBooleanImageElement : public BoolElement {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.BaseBooleanImageElement";

  // The row's cell: a caption label and the picture button. It names its
  // element weakly and follows whichever element last took it (UpdateFrom).
  class TextWithImageCellView : public UIKit::UITableViewCell {
   public:
    explicit TextWithImageCellView(UIKit::ViewKey key, const std::shared_ptr<BaseBooleanImageElement>& parent);

    std::shared_ptr<BaseBooleanImageElement> Parent() const noexcept { return parent_.lock(); }
    const std::shared_ptr<UIKit::UILabel>& Label() const noexcept { return label_; }
    const std::shared_ptr<UIKit::UIButton>& Button() const noexcept { return button_; }

    // Shows `parent`'s caption and picture from now on.
    void UpdateFrom(const std::shared_ptr<BaseBooleanImageElement>& parent);
    // The picture for the element's current value.
    void UpdateImage();
    void LayoutSubviews() override;

   private:
    std::weak_ptr<BaseBooleanImageElement> parent_;
    std::shared_ptr<UIKit::UILabel> label_;
    std::shared_ptr<UIKit::UIButton> button_;
  };

  BaseBooleanImageElement(std::optional<std::string> caption, bool value) : BoolElement(std::move(caption), value) {}

  EventHandlers<>& Tapped() noexcept { return tapped_; }
  // The cell that last showed this row, while it lives.
  std::shared_ptr<TextWithImageCellView> Cell() const noexcept { return cell_.lock(); }
  // The picture for the current value.
  virtual UIKit::UIImagePtr GetImage() const = 0;

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;

 private:
  EventHandlers<> tapped_;
  std::weak_ptr<TextWithImageCellView> cell_;
};

}  // namespace TableDialog
