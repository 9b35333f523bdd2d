#pragma once
// An image-caption row that is one choice of its root's radio group, picked
// by its value key: the row whose non-empty key equals the root's radio
// text carries the checked accessory. Picking another choice moves the
// checkmark from the row holding the previous key and stores this row's key
// as the radio text; then the image-caption selection follows. Main thread
// only.

#include <functional>
#include <optional>
#include <string>

#include "TableDialog/ImageCaptionElement.h"

namespace TableDialog {

class ImageRadioElement : public ImageCaptionElement {
 public:
  ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption);
  ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group);
  ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group,
                    std::string value);
  ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::function<void()> tapped);
  ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group,
                    std::function<void()> tapped);
  ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group,
                    std::string value, std::function<void()> tapped);

  const std::string& Group() const noexcept { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }
  // The value key; empty: never checked.
  const std::string& Value() const noexcept { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }
  UIKit::UITableViewCellAccessoryType CheckedAccessory() const noexcept { return checkedAccessory_; }
  void SetCheckedAccessory(UIKit::UITableViewCellAccessoryType accessory) noexcept { checkedAccessory_ = accessory; }

  // The caption.
  std::string Summary() const override;
  bool IsRadioChoice() const noexcept override { return true; }
  std::optional<std::string> RadioValueKey() const override { return value_; }
  // Throws std::logic_error (RadioElement::kNotInRadioRoot) outside a radio
  // root.
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;

 private:
  bool IsChecked() const;

  std::string group_;
  std::string value_;
  UIKit::UITableViewCellAccessoryType checkedAccessory_ = UIKit::UITableViewCellAccessoryType::Checkmark;
};

}  // namespace TableDialog
