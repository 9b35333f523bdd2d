#pragma once
// A row that shows a picture as a 48 x 43 thumbnail with a rounded top-left
// corner (a half-transparent red placeholder until there is one) and lets
// the user pick another. Selecting it shows the one picker all image rows
// share: presented modally (phone), or in a popover from the row's cell
// (tablet). A pick becomes the value, the picker (and popover) closes and
// the row reloads. Main thread only.

#include <memory>

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIPopoverController.h"
#include "TableDialog/Element.h"

namespace TableDialog {

class ImageElement : public Element {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.ImageElement";
  static constexpr UIKit::CGRect kThumbRect{0, 0, 48, 43};
  static constexpr UIKit::CGFloat kCornerRadius = 10;

  // Null: the placeholder.
  explicit ImageElement(UIKit::UIImagePtr image);

  // The picture, or the placeholder while there is none.
  const UIKit::UIImagePtr& Value() const noexcept { return value_; }
  // Whether Value is a picture given or picked (false: the placeholder, or
  // nothing after Dispose), so a form writes back no made-up picture.
  bool HasImage() const noexcept { return hasImage_; }
  // The 48 x 43 thumbnail of the value (or the placeholder).
  const UIKit::UIImagePtr& Scaled() const noexcept { return scaled_; }
  // Tablet idiom: the last popover shown.
  const std::shared_ptr<UIKit::UIPopoverController>& Popover() const noexcept { return popover_; }
  // The dialog that last showed the picker, while it lives.
  std::shared_ptr<DialogViewController> CurrentController() const noexcept { return currentController_.lock(); }

  // The picker every image row shows, made on first use and kept for the
  // process's life.
  static const std::shared_ptr<UIKit::UIImagePickerController>& Picker();
  // `image` drawn upright into a 48 x 43 picture.
  static UIKit::UIImagePtr MakeThumbnail(const UIKit::UIImage& image);

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  // Drops both pictures.
  void Dispose() override;

 private:
  class MyDelegate;

  // A pick for this row, from the picker's delegate.
  void Picked(UIKit::UIImagePtr image);
  // Closes the popover, or the modal picker.
  void ClosePicker();

  UIKit::UIImagePtr value_;
  UIKit::UIImagePtr scaled_;
  bool hasImage_ = false;
  std::shared_ptr<UIKit::UIPopoverController> popover_;
  std::weak_ptr<DialogViewController> currentController_;
  // The picker holds its delegate weakly; the row keeps the one it set.
  std::shared_ptr<MyDelegate> delegate_;
};

}  // namespace TableDialog
