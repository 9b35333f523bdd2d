/*
 * Implements the picture row. The constructor and Picked both turn a picture into a 48 x 43
 * thumbnail with MakeThumbnail. GetCell clips that thumbnail to a rounded top-left outline
 * whenever the cell is asked for. Selected points the shared picker at a fresh MyDelegate before
 * showing it. The delegate routes a pick into Picked, which stores it and closes the picker, and
 * then reloads the row so GetCell redraws it.
 */
#include "TableDialog/ImageElement.h"

#include <numbers>

#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/DialogViewController.h"

namespace TableDialog {

namespace {

UIKit::UIImagePtr Placeholder() {
  // Scale 1, so the placeholder is exactly 48 x 43 pixels.
  UIKit::UIGraphicsBeginImageContextWithOptions(ImageElement::kThumbRect.Size, false, 1);
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  context->SetRGBFillColor(1, 0, 0, 0.5);
  context->FillRect(ImageElement::kThumbRect);
  auto image = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return image;
}

// The thumbnail's outline: square corners but the top-left, which is
// rounded (view coordinates, origin at the top left).
CoreGraphics::CGPath RoundedTopLeft() {
  const auto r = ImageElement::kCornerRadius;
  const auto w = ImageElement::kThumbRect.Width();
  const auto h = ImageElement::kThumbRect.Height();
  CoreGraphics::CGPath path;
  path.MoveToPoint(0, h);
  path.AddLineToPoint(0, r);
  // A quarter circle centred at (10, 10), from angle pi at (0, 10) to 3 pi / 2 at (10, 0). The
  // next line continues from there along the top edge.
  path.AddArc(r, r, r, std::numbers::pi, 3 * std::numbers::pi / 2, false);
  path.AddLineToPoint(w, 0);
  path.AddLineToPoint(w, h);
  path.CloseSubpath();
  return path;
}

}  // namespace

// Tells its row about a pick or a cancel; names row and table weakly.
class ImageElement::MyDelegate : public UIKit::UIImagePickerControllerDelegate {
 public:
  MyDelegate(const std::shared_ptr<ImageElement>& element, const std::shared_ptr<UIKit::UITableView>& table,
             UIKit::NSIndexPath path)
      : element_(element), table_(table), path_(path) {}

  void DidFinishPickingImage(UIKit::UIImagePickerController&, UIKit::UIImagePtr image, const EditingInfo&) override {
    const auto element = element_.lock();
    // The row is gone, so there is nothing to store and no row to close the picker for.
    if (!element) return;
    element->Picked(std::move(image));
    // Reloading makes the table ask GetCell again, which draws the new thumbnail. It is skipped
    // once the table is gone.
    if (const auto table = table_.lock()) table->ReloadRowsAtIndexPaths({path_}, UIKit::UITableViewRowAnimation::None);
  }
  void DidCancel(UIKit::UIImagePickerController& picker) override {
    if (const auto element = element_.lock()) {
      element->ClosePicker();
    } else {
      UIImagePickerControllerDelegate::DidCancel(picker);
    }
  }

 private:
  std::weak_ptr<ImageElement> element_;
  std::weak_ptr<UIKit::UITableView> table_;
  UIKit::NSIndexPath path_;
};

ImageElement::ImageElement(UIKit::UIImagePtr image) : Element(std::string()) {
  // A given picture is both the value and the thumbnail's source. With none, value and thumbnail
  // are the same placeholder and hasImage_ stays false.
  if (image) {
    scaled_ = MakeThumbnail(*image);
    value_ = std::move(image);
    hasImage_ = true;
  } else {
    value_ = scaled_ = Placeholder();
  }
}

const std::shared_ptr<UIKit::UIImagePickerController>& ImageElement::Picker() {
  // Never destroyed: it outlives every row and screen, to the process's end.
  static const auto* picker =
      new std::shared_ptr<UIKit::UIImagePickerController>(std::make_shared<UIKit::UIImagePickerController>());
  return *picker;
}

UIKit::UIImagePtr ImageElement::MakeThumbnail(const UIKit::UIImage& image) {
  // A view-coordinate context draws the picture upright.
  UIKit::UIGraphicsBeginImageContextWithOptions(kThumbRect.Size, false, 1);
  image.Draw(kThumbRect);
  auto thumbnail = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return thumbnail;
}

std::shared_ptr<UIKit::UITableViewCell> ImageElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  auto cell = tableView.DequeueReusableCellWithIdentifier(kCellKey);
  if (!cell)
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string(kCellKey));
  // The clip path shapes the thumbnail into the rounded outline before it becomes the cell's
  // image.
  UIKit::UIGraphicsBeginImageContextWithOptions(kThumbRect.Size, false, 1);
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  context->AddPath(RoundedTopLeft());
  context->Clip();
  if (scaled_) scaled_->Draw(kThumbRect);
  cell->ImageView()->SetImage(UIKit::UIGraphicsGetImageFromCurrentImageContext());
  UIKit::UIGraphicsEndImageContext();
  return cell;
}

void ImageElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  const auto& picker = Picker();
  // A new delegate for each selection binds the shared picker to this row and this index path, so
  // a pick reloads the row that was tapped.
  delegate_ = std::make_shared<MyDelegate>(std::static_pointer_cast<ImageElement>(shared_from_this()),
                                           std::static_pointer_cast<UIKit::UITableView>(tableView.shared_from_this()),
                                           path);
  picker->SetDelegate(delegate_);
  currentController_ = std::static_pointer_cast<DialogViewController>(dialog.shared_from_this());
  if (UIKit::UIDevice::CurrentDevice().UserInterfaceIdiom() == UIKit::UIUserInterfaceIdiom::Pad) {
    // An earlier popover is closed without animation before the picker goes into a new one.
    if (popover_) popover_->Dismiss(false);
    popover_ = std::make_shared<UIKit::UIPopoverController>(picker);
    const auto cell = tableView.CellForRowAtIndexPath(path);
    // The popover points at the tapped cell in the dialog view's coordinates. If the table has no
    // cell for the path, it points at the thumbnail rectangle at the view's origin.
    const UIKit::CGRect from = cell ? cell->ConvertRectToView(cell->Bounds(), dialog.View().get()) : kThumbRect;
    popover_->PresentFromRect(from, *dialog.View(), UIKit::UIPopoverArrowDirectionAny, true);
  } else {
    dialog.ActivateController(picker);
  }
}

void ImageElement::Picked(UIKit::UIImagePtr image) {
  // A null pick changes nothing and leaves the picker open.
  if (!image) return;
  scaled_ = MakeThumbnail(*image);
  value_ = std::move(image);
  hasImage_ = true;
  ClosePicker();
}

void ImageElement::ClosePicker() {
  // A visible popover means the tablet path showed the picker. Otherwise the dialog that presented
  // it modally dismisses it, if that dialog still lives.
  if (popover_ && popover_->PopoverVisible()) {
    popover_->Dismiss(true);
  } else if (const auto controller = CurrentController()) {
    controller->DismissModalViewControllerAnimated(true);
  }
}

void ImageElement::Dispose() {
  value_.reset();
  scaled_.reset();
  hasImage_ = false;
  Element::Dispose();
}

}  // namespace TableDialog
