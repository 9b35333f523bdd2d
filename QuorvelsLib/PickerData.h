#pragma once
// The wheel model of a PickerView: one component of the owner's items,
// titled as the owner shows them, 300 points wide with 40-point rows; a row
// picked on the wheel becomes the owner's SelectedIndex. Holds the owner
// weakly (the owner holds its model). Main thread only.

#include <memory>

#include "Platform/UIKit/UIPickerView.h"

namespace QuorvelsLib {

class PickerView;

class PickerData : public UIKit::UIPickerViewModel {
 public:
  static constexpr UIKit::CGFloat kComponentWidth = 300;
  static constexpr UIKit::CGFloat kRowHeight = 40;

  explicit PickerData(std::weak_ptr<PickerView> owner) : owner_(std::move(owner)) {}

  std::shared_ptr<PickerView> Owner() const { return owner_.lock(); }

  int NumberOfComponents(UIKit::UIPickerView& picker) override;
  int NumberOfRowsInComponent(UIKit::UIPickerView& picker, int component) override;
  std::string TitleForRow(UIKit::UIPickerView& picker, int row, int component) override;
  UIKit::CGFloat WidthForComponent(UIKit::UIPickerView& picker, int component) override;
  UIKit::CGFloat RowHeightForComponent(UIKit::UIPickerView& picker, int component) override;
  void DidSelectRow(UIKit::UIPickerView& picker, int row, int component) override;

 private:
  std::weak_ptr<PickerView> owner_;
};

}  // namespace QuorvelsLib
