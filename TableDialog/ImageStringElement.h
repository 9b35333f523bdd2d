/*
 * Declares a StringElement that also carries an image and an accessory, which its GetCell copies
 * onto each cell it returns, so the setters show at the next redraw.
 */
#pragma once
// A string row with an image at its left and, when it has a value, the
// value below the caption (Subtitle cell). Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "Platform/UIKit/UIImage.h"
#include "TableDialog/StringElement.h"

namespace TableDialog {

class ImageStringElement : public StringElement {
 public:
  // One reuse key per cell style: rows without a value take Default cells under this key, and rows
  // with a value take Subtitle cells under the next.
  static constexpr std::string_view kCellKey = "TableDialog.ImageStringElement";
  static constexpr std::string_view kValueCellKey = "TableDialog.ImageStringElement.Value";

  // The constructors differ only in which StringElement constructor they call; the accessory
  // always starts as None.
  ImageStringElement(std::optional<std::string> caption, UIKit::UIImagePtr image)
      : StringElement(std::move(caption)), image_(std::move(image)) {}
  ImageStringElement(std::optional<std::string> caption, std::optional<std::string> value, UIKit::UIImagePtr image)
      : StringElement(std::move(caption), std::move(value)), image_(std::move(image)) {}
  ImageStringElement(std::optional<std::string> caption, std::function<void()> tapped, UIKit::UIImagePtr image)
      : StringElement(std::move(caption), std::move(tapped)), image_(std::move(image)) {}

  const UIKit::UIImagePtr& Image() const noexcept { return image_; }
  void SetImage(UIKit::UIImagePtr image) { image_ = std::move(image); }
  UIKit::UITableViewCellAccessoryType Accessory() const noexcept { return accessory_; }
  void SetAccessory(UIKit::UITableViewCellAccessoryType accessory) noexcept { accessory_ = accessory; }

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;

 private:
  UIKit::UIImagePtr image_;
  UIKit::UITableViewCellAccessoryType accessory_ = UIKit::UITableViewCellAccessoryType::None;
};

}  // namespace TableDialog
