/*
 * Keeps the items, the chosen index and the display member, and drives the wheel from them.
 * SetItems installs a fresh PickerData that reads items and text back through this view. The
 * DidSelectRow of that model calls SetSelectedIndex, so the wheel and the index stay in step.
 */
#include "QuorvelsLib/PickerView.h"

#include "QuorvelsLib/PickerData.h"
#include "QuorvelsLib/Util.h"

namespace QuorvelsLib {

PickerView::PickerView(UIKit::ViewKey key) : UIPickerView(key) { SetShowsSelectionIndicator(true); }

void PickerView::SetItems(std::vector<Foundation::AnyValue> items) {
  items_ = std::move(items);
  // Example: index 4 with a new list of 3 items goes back to 0, while index 2 would be kept.
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(items_.size())) selectedIndex_ = 0;
  SetModel(std::make_shared<PickerData>(std::static_pointer_cast<PickerView>(SharedView())));
  SelectRow(selectedIndex_, 0, false);
  selectedIndexChanged_.Raise();
}

void PickerView::SetDisplayMember(std::optional<std::string> member) {
  displayMember_ = std::move(member);
  SetNeedsDisplay();
}

void PickerView::SetSelectedIndex(int index) {
  // Picking the row that is already chosen raises nothing.
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  SelectRow(index, 0, false);
  selectedIndexChanged_.Raise();
}

Foundation::AnyValue PickerView::SelectedItem() const {
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(items_.size())) return {};
  return items_[selectedIndex_];
}

std::string PickerView::SelectedText() const {
  const Foundation::AnyValue item = SelectedItem();
  return item.Empty() ? std::string() : TextOf(item);
}

std::string PickerView::TextOf(const Foundation::AnyValue& item) const {
  if (!displayMember_ || displayMember_->empty()) return item.Text();
  return Util::GetPropertyText(item, *displayMember_);
}

}  // namespace QuorvelsLib
