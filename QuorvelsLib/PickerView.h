#pragma once
// A one-column picker of described objects (see Foundation/TypeDescription.h):
// each row shows an item's text form, or its DisplayMember property's text
// when that is set. The wheel's selection and SelectedIndex go together;
// SelectedIndexChanged is raised when either changes and when the items are
// replaced.
//
// Items: a new list keeps SelectedIndex when it is still in range, else it
// goes back to 0. With no items there is no selection to read: SelectedItem
// is empty and SelectedText empty. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/TypeDescription.h"
#include "Platform/UIKit/UIPickerView.h"
#include "TableDialog/EventHandlers.h"

namespace QuorvelsLib {

class PickerView : public UIKit::UIPickerView {
 public:
  PickerView(UIKit::ViewKey key);

  const std::vector<Foundation::AnyValue>& Items() const noexcept { return items_; }
  // Installs a new PickerData as the wheel's model, then raises
  // SelectedIndexChanged.
  void SetItems(std::vector<Foundation::AnyValue> items);
  TableDialog::EventHandlers<>& SelectedIndexChanged() noexcept { return selectedIndexChanged_; }
  // The property shown per item; none or empty: the item's text form.
  const std::optional<std::string>& DisplayMember() const noexcept { return displayMember_; }
  void SetDisplayMember(std::optional<std::string> member);
  int SelectedIndex() const noexcept { return selectedIndex_; }
  // Raises SelectedIndexChanged when the index differs; moves the wheel.
  void SetSelectedIndex(int index);
  // Empty when SelectedIndex is outside the items.
  Foundation::AnyValue SelectedItem() const;
  std::string SelectedText() const;
  // What the row of `item` shows.
  std::string TextOf(const Foundation::AnyValue& item) const;

 private:
  std::vector<Foundation::AnyValue> items_;
  TableDialog::EventHandlers<> selectedIndexChanged_;
  std::optional<std::string> displayMember_;
  int selectedIndex_ = 0;
};

}  // namespace QuorvelsLib
