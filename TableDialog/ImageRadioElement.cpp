/*
 * Implements a radio choice row whose checked state is worked out, not stored: the row is checked
 * while its non-empty value equals the root's radio text. Every shorter constructor forwards to
 * the six-argument one with an empty group, an empty value or no tap handler. GetCell refuses
 * roots that are not radio groups, then lets the image-caption base build the cell and sets the
 * accessory. Selected moves the checkmark and writes the new radio text, then runs the base
 * selection.
 */
#include "TableDialog/ImageRadioElement.h"

#include <stdexcept>

#include "Platform/UIKit/UITableView.h"
#include "TableDialog/RadioElement.h"
#include "TableDialog/RadioGroup.h"
#include "TableDialog/RootElement.h"
#include "TableDialog/Section.h"

namespace TableDialog {

ImageRadioElement::ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption)
    : ImageRadioElement(std::move(image), std::move(caption), std::string(), std::string(), nullptr) {}

ImageRadioElement::ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group)
    : ImageRadioElement(std::move(image), std::move(caption), std::move(group), std::string(), nullptr) {}

ImageRadioElement::ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group,
                                     std::string value)
    : ImageRadioElement(std::move(image), std::move(caption), std::move(group), std::move(value), nullptr) {}

ImageRadioElement::ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption,
                                     std::function<void()> tapped)
    : ImageRadioElement(std::move(image), std::move(caption), std::string(), std::string(), std::move(tapped)) {}

ImageRadioElement::ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group,
                                     std::function<void()> tapped)
    : ImageRadioElement(std::move(image), std::move(caption), std::move(group), std::string(), std::move(tapped)) {}

ImageRadioElement::ImageRadioElement(UIKit::UIImagePtr image, std::optional<std::string> caption, std::string group,
                                     std::string value, std::function<void()> tapped)
    : ImageCaptionElement(std::move(image), std::move(caption), std::string(), std::move(tapped)),
      group_(std::move(group)),
      value_(std::move(value)) {}

std::string ImageRadioElement::Summary() const { return Caption().value_or(std::string()); }

bool ImageRadioElement::IsChecked() const {
  const auto root = GetRootElement();
  // No root, or an empty value, reads as unchecked; two rows sharing one value would both read as
  // checked.
  return root && !value_.empty() && value_ == root->RadioText();
}

std::shared_ptr<UIKit::UITableViewCell> ImageRadioElement::GetCell(DialogViewController& dialog,
                                                                   UIKit::UITableView& tableView) {
  auto root = GetRootElement();
  // A subclass such as MemberRadioGroup passes this check; a null group throws as well.
  if (!root || !dynamic_cast<RadioGroup*>(root->Group().get())) {
    throw std::logic_error(std::string(RadioElement::kNotInRadioRoot));
  }
  auto cell = ImageCaptionElement::GetCell(dialog, tableView);
  // An unchecked row shows the base accessory, so a redraw puts every row right after a change of
  // choice.
  cell->SetAccessoryType(IsChecked() ? checkedAccessory_ : Accessory());
  return cell;
}

void ImageRadioElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView,
                                 UIKit::NSIndexPath path) {
  // Tapping the row that is already checked changes nothing here and goes straight to the base
  // selection.
  if (auto root = GetRootElement(); root && !IsChecked()) {
    // The previous choice is the row holding the stored key: choices picked
    // by key never move the root's selected number.
    const std::string previous = root->RadioText();
    // Example: previous text "b", tapping the row keyed "c": the "b" row loses its mark, this row
    // gets checkedAccessory_, and the root then holds "c". An empty previous text clears no row.
    for (const auto& section : *root) {
      for (const auto& element : *section) {
        if (element.get() == this || previous.empty() || element->RadioValueKey() != previous) continue;
        // Rows without an index path or without a visible cell are skipped; IsChecked sets their
        // accessory when they are next drawn.
        if (const auto at = element->IndexPath()) {
          if (auto cell = tableView.CellForRowAtIndexPath(*at)) cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::None);
        }
      }
    }
    if (auto cell = tableView.CellForRowAtIndexPath(path)) cell->SetAccessoryType(checkedAccessory_);
    root->SetRadioText(value_);
  }
  ImageCaptionElement::Selected(dialog, tableView, path);
}

}  // namespace TableDialog
