#pragma once
// Stands in for the platform's picker: one or more wheels side by side, each
// a column of row titles with the selected row in the middle band.
//
// Data: the data source answers how many components and rows there are, the
// delegate each row's title, each component's width and row height, and
// hears DidSelectRow when the user picks a row. SetModel installs one object
// that is both and keeps it alive; SetDataSource and SetDelegate take
// objects the caller keeps (held weakly). Answers are read afresh at every
// drawing and touch; ReloadAllComponents redraws and brings every selection
// back into range.
//
// Drawing: the components are centred in the bounds, in the order given; in
// each, the selected row sits in the middle with its neighbours above and
// below as far as the bounds reach. With ShowsSelectionIndicator a band
// marks the middle row across the whole width.
//
// Touches: a drag moves the touched component's rows with the finger and,
// on lift, settles on the row nearest the middle; a tap (a touch that moved
// less than 10 points) on a row above or below the middle brings that row
// there. Either way the delegate hears DidSelectRow when the selection
// changed. A wheel turns the component under the pointer a row for every
// row height scrolled, and the delegate hears DidSelectRow as after a drag.
// SelectRow changes the selection silently. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UIPickerView;

class UIPickerViewDataSource {
 public:
  virtual ~UIPickerViewDataSource() = default;
  virtual int NumberOfComponents(UIPickerView& picker) = 0;
  virtual int NumberOfRowsInComponent(UIPickerView& picker, int component) = 0;
};

class UIPickerViewDelegate {
 public:
  virtual ~UIPickerViewDelegate() = default;
  virtual std::string TitleForRow(UIPickerView&, int /*row*/, int /*component*/) { return {}; }
  // 0: an equal share of the bounds' width.
  virtual CGFloat WidthForComponent(UIPickerView&, int /*component*/) { return 0; }
  virtual CGFloat RowHeightForComponent(UIPickerView&, int /*component*/) { return UIPickerViewDelegate::kRowHeight; }
  virtual void DidSelectRow(UIPickerView&, int /*row*/, int /*component*/) {}

  static constexpr CGFloat kRowHeight = 40;
};

// Both at once, the usual way to feed a picker.
class UIPickerViewModel : public UIPickerViewDataSource, public UIPickerViewDelegate {};

class UIPickerView : public UIView {
 public:
  // The platform's standard picker height.
  static constexpr CGFloat kDefaultHeight = 216;
  static constexpr CGFloat kTapThreshold = 10;

  // An empty frame gets the full screen width and the standard height.
  explicit UIPickerView(ViewKey key, const CGRect& frame = {});

  void SetDataSource(std::weak_ptr<UIPickerViewDataSource> dataSource);
  void SetDelegate(std::weak_ptr<UIPickerViewDelegate> delegate);
  // Both, held for the picker's life (or until the next model).
  void SetModel(std::shared_ptr<UIPickerViewModel> model);
  const std::shared_ptr<UIPickerViewModel>& Model() const noexcept { return model_; }

  bool ShowsSelectionIndicator() const noexcept { return showsSelectionIndicator_; }
  void SetShowsSelectionIndicator(bool shows);

  int NumberOfComponents() const;
  int NumberOfRowsInComponent(int component) const;
  // -1 when the component has no rows.
  int SelectedRowInComponent(int component) const;
  // Without DidSelectRow; a row out of range is clamped.
  void SelectRow(int row, int component, bool animated);
  void ReloadAllComponents();

  // Where a component's rows are drawn (its column, full height).
  CGRect ColumnRect(int component) const;
  // The middle band, where the selected rows sit.
  CGRect SelectionBand() const;

  void DrawRect(const CGRect& rect) override;
  void TouchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesCancelled(const UITouchSet& touches, const UIEvent* event) override;
  bool ScrollWheel(CGPoint point, CGPoint delta) override;

 private:
  std::shared_ptr<UIPickerViewDataSource> LiveDataSource() const { return dataSource_.lock(); }
  std::shared_ptr<UIPickerViewDelegate> LiveDelegate() const { return delegate_.lock(); }
  CGFloat RowHeight(int component) const;
  std::vector<CGFloat> ComponentWidths() const;
  int ComponentAt(CGFloat x) const;
  int ClampRow(int row, int component) const;
  // The selection becomes `row` and the delegate hears of it when it changed.
  void Pick(int row, int component);

  std::weak_ptr<UIPickerViewDataSource> dataSource_;
  std::weak_ptr<UIPickerViewDelegate> delegate_;
  std::shared_ptr<UIPickerViewModel> model_;
  bool showsSelectionIndicator_ = false;
  mutable std::vector<int> selected_;

  // The touch being followed.
  int touchComponent_ = -1;
  CGPoint touchStart_;
  CGFloat dragOffset_ = 0;
  bool dragging_ = false;
  // Wheel scrolling not yet a whole row, and the component it turns.
  int wheelComponent_ = -1;
  CGFloat wheelRemainder_ = 0;
};

}  // namespace UIKit
