#pragma once
// A row with an image, a caption that may wrap and a detail line below it,
// and a tap callback. It is at least 63 high and grows with the caption,
// measured in its font within 280 points. The image and the font are shared
// pointers, so replacing the font never frees one another row still draws
// with, and Dispose lets go of neither. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "TableDialog/Element.h"
#include "TableDialog/EventHandlers.h"
#include "TableDialog/IElementSizing.h"

namespace TableDialog {

class ImageCaptionElement : public Element, public IElementSizing {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.ImageCaptionElement";
  static constexpr UIKit::CGFloat kMinHeight = 63;
  static constexpr UIKit::CGFloat kTextWidth = 280;

  // Throws std::invalid_argument when `image` is null.
  ImageCaptionElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string detail,
                      std::function<void()> tapped = nullptr);

  const UIKit::UIImagePtr& Image() const noexcept { return image_; }
  // The multiline row's named 17-point font until another is set.
  const UIKit::UIFontPtr& Font();
  void SetFont(UIKit::UIFontPtr font) { font_ = std::move(font); }
  EventHandlers<>& Tapped() noexcept { return tapped_; }
  UIKit::UILineBreakMode LineBreakMode() const noexcept { return lineBreakMode_; }
  void SetLineBreakMode(UIKit::UILineBreakMode mode) noexcept { lineBreakMode_ = mode; }
  UIKit::UIViewContentMode ContentMode() const noexcept { return contentMode_; }
  void SetContentMode(UIKit::UIViewContentMode mode) noexcept { contentMode_ = mode; }
  int Lines() const noexcept { return lines_; }
  void SetLines(int lines) noexcept { lines_ = lines; }
  UIKit::UITableViewCellAccessoryType Accessory() const noexcept { return accessory_; }
  void SetAccessory(UIKit::UITableViewCellAccessoryType accessory) noexcept { accessory_ = accessory; }

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // The Tapped handlers, then the deselect.
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  // Stores the empty text as the caption when there is none.
  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;

 private:
  UIKit::UIImagePtr image_;
  UIKit::UIFontPtr font_;
  EventHandlers<> tapped_;
  UIKit::UILineBreakMode lineBreakMode_ = UIKit::UILineBreakMode::TailTruncation;
  UIKit::UIViewContentMode contentMode_ = UIKit::UIViewContentMode::Left;
  int lines_ = 1;
  UIKit::UITableViewCellAccessoryType accessory_ = UIKit::UITableViewCellAccessoryType::None;
};

}  // namespace TableDialog
