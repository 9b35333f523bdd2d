// The picker wheel stand-in with two components, driven by taps and drags:
// silent SelectRow, picks reported once per change, selections kept in range
// by ReloadAllComponents, and the columns laid out from the delegate's
// widths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

class TwoWheels : public UIPickerViewModel {
 public:
  int NumberOfComponents(UIPickerView&) override { return 2; }
  int NumberOfRowsInComponent(UIPickerView&, int component) override { return component == 0 ? hours : 4; }
  std::string TitleForRow(UIPickerView&, int row, int component) override {
    return (component == 0 ? "h" : "m") + std::to_string(row);
  }
  CGFloat WidthForComponent(UIPickerView&, int component) override { return component == 0 ? 100 : 60; }
  CGFloat RowHeightForComponent(UIPickerView&, int) override { return 36; }
  void DidSelectRow(UIPickerView&, int row, int component) override { picks.push_back({component, row}); }

  int hours = 12;
  std::vector<std::pair<int, int>> picks;
};

class PickerViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  PickerViewTest() {
    window_->AddSubview(picker_);
    window_->MakeKeyAndVisible();
    picker_->SetModel(model_);
    ui_.Settle();
  }
  // A tap `rows` rows below the band in `component`.
  void TapRow(int component, int rows) {
    const CGRect column = picker_->ColumnRect(component);
    ui_.TapAt(picker_->ConvertPointToView({column.MidX(), picker_->SelectionBand().MidY() + rows * 36}, nullptr));
  }

  std::shared_ptr<UIWindow> window_ = UIKit::MakeView<UIWindow>();
  std::shared_ptr<UIPickerView> picker_ = UIKit::MakeView<UIPickerView>(CGRect{0, 200, 320, 216});
  std::shared_ptr<TwoWheels> model_ = std::make_shared<TwoWheels>();
  MelodeckTest::UIKitDriver ui_;
};

TEST_F(PickerViewTest, ColumnsAreCentredFromTheDelegatesWidths) {
  EXPECT_EQ(picker_->NumberOfComponents(), 2);
  EXPECT_EQ(picker_->ColumnRect(0), (CGRect{80, 0, 100, 216}));
  EXPECT_EQ(picker_->ColumnRect(1), (CGRect{180, 0, 60, 216}));
  EXPECT_EQ(picker_->SelectionBand(), (CGRect{0, 90, 320, 36}));
  EXPECT_EQ(picker_->SelectedRowInComponent(0), 0);
  EXPECT_EQ(picker_->SelectedRowInComponent(2), -1);
  EXPECT_EQ(MakeView<UIPickerView>()->Frame().Size, (CGSize{320, UIPickerView::kDefaultHeight}));
}

TEST_F(PickerViewTest, TapsAndDragsPickRowsAndSelectRowIsSilent) {
  picker_->SelectRow(5, 0, false);
  picker_->SelectRow(99, 1, true);
  EXPECT_EQ(picker_->SelectedRowInComponent(0), 5);
  EXPECT_EQ(picker_->SelectedRowInComponent(1), 3);
  EXPECT_TRUE(model_->picks.empty());

  TapRow(0, -2);
  TapRow(1, 0);  // the row already in the band
  TapRow(1, -1);
  // Dragging the hours up by three rows (and a little) moves three on.
  const CGRect column = picker_->ColumnRect(0);
  ui_.Drag(*picker_, {column.MidX(), 150}, {column.MidX(), 150 - 3 * 36 - 10}, 6);
  // Far beyond the first row: clamped.
  ui_.Drag(*picker_, {column.MidX(), 20}, {column.MidX(), 210}, 6);
  ui_.Drag(*picker_, {column.MidX(), 20}, {column.MidX(), 210}, 6);
  EXPECT_EQ(model_->picks, (std::vector<std::pair<int, int>>{{0, 3}, {1, 2}, {0, 6}, {0, 1}, {0, 0}}));

  // Fewer rows: the selection comes back into range at the reload.
  picker_->SelectRow(11, 0, false);
  model_->hours = 4;
  picker_->ReloadAllComponents();
  EXPECT_EQ(picker_->SelectedRowInComponent(0), 3);
  model_->hours = 0;
  picker_->ReloadAllComponents();
  EXPECT_EQ(picker_->SelectedRowInComponent(0), -1);
  EXPECT_EQ(model_->picks.size(), 5u);
}

}  // namespace
}  // namespace UIKit
