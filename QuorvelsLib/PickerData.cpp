/*
 * Answers the wheel's questions from the owning PickerView, which it looks up through a weak
 * reference on each call. Once the owner is gone, the wheel has no rows and picking a row does
 * nothing.
 */
#include "QuorvelsLib/PickerData.h"

#include "QuorvelsLib/PickerView.h"

namespace QuorvelsLib {

int PickerData::NumberOfComponents(UIKit::UIPickerView&) { return 1; }

int PickerData::NumberOfRowsInComponent(UIKit::UIPickerView&, int) {
  const auto owner = Owner();
  return owner ? static_cast<int>(owner->Items().size()) : 0;
}

std::string PickerData::TitleForRow(UIKit::UIPickerView&, int row, int) {
  const auto owner = Owner();
  // A row outside the owner's items, or a call with no owner, gets an empty title.
  if (!owner || row < 0 || row >= static_cast<int>(owner->Items().size())) return {};
  return owner->TextOf(owner->Items()[row]);
}

UIKit::CGFloat PickerData::WidthForComponent(UIKit::UIPickerView&, int) { return kComponentWidth; }

UIKit::CGFloat PickerData::RowHeightForComponent(UIKit::UIPickerView&, int) { return kRowHeight; }

void PickerData::DidSelectRow(UIKit::UIPickerView&, int row, int) {
  if (const auto owner = Owner()) owner->SetSelectedIndex(row);
}

}  // namespace QuorvelsLib
