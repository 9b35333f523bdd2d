/*
 * Lays out, draws and drives picker wheels from answers it asks of the data source and delegate on
 * each call. It holds only the selected rows, the state of one touch and a partial wheel scroll.
 * Geometry comes from ComponentWidths, ColumnRect and RowHeight, which drawing and hit testing
 * share, so what is touched matches what is drawn. Stored selections are clamped against the
 * current row counts whenever read. Pick is the one path that tells the delegate of a change.
 */
#include "Platform/UIKit/UIPickerView.h"

#include <algorithm>
#include <cmath>

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/UITouch.h"

namespace UIKit {

namespace {

// A frame of empty size keeps its origin but takes the main screen's width and the default height.
CGRect DefaultFrame(const CGRect& frame) {
  if (!frame.Size.IsEmpty()) return frame;
  return {frame.X(), frame.Y(), UIScreen::MainScreen().Bounds().Width(), UIPickerView::kDefaultHeight};
}

// The picker's own (non-const) face for the data source and delegate, which
// the read-only queries below also ask.
UIPickerView& Asked(const UIPickerView& picker) { return const_cast<UIPickerView&>(picker); }

constexpr CGFloat kTitleFontSize = 20;

}  // namespace

// Clipping keeps rows scrolled past the top or bottom from being drawn outside the picker.
UIPickerView::UIPickerView(ViewKey key, const CGRect& frame) : UIView(key, DefaultFrame(frame)) {
  SetBackgroundColor(UIColor::WhiteColor());
  SetClipsToBounds(true);
}

void UIPickerView::SetDataSource(std::weak_ptr<UIPickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // Setting a data source reloads, since the counts may differ and stored selections must come
  // back into range.
  ReloadAllComponents();
}

void UIPickerView::SetDelegate(std::weak_ptr<UIPickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  SetNeedsDisplay();
}

void UIPickerView::SetModel(std::shared_ptr<UIPickerViewModel> model) {
  model_ = std::move(model);
  // The model goes straight into delegate_ rather than through SetDelegate; the reload in
  // SetDataSource asks for the redraw SetDelegate would have.
  delegate_ = model_;
  SetDataSource(model_);
}

void UIPickerView::SetShowsSelectionIndicator(bool shows) {
  showsSelectionIndicator_ = shows;
  SetNeedsDisplay();
}

int UIPickerView::NumberOfComponents() const {
  const auto source = LiveDataSource();
  // An expired data source, or a negative answer from it, reads as 0 components.
  return source ? std::max(0, source->NumberOfComponents(Asked(*this))) : 0;
}

int UIPickerView::NumberOfRowsInComponent(int component) const {
  const auto source = LiveDataSource();
  if (!source || component < 0 || component >= NumberOfComponents()) return 0;
  return std::max(0, source->NumberOfRowsInComponent(Asked(*this), component));
}

int UIPickerView::ClampRow(int row, int component) const {
  const int rows = NumberOfRowsInComponent(component);
  // Returns -1 for an empty component. Otherwise, for example, row 7 in a 5-row component becomes
  // 4 and row -2 becomes 0.
  return rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
}

int UIPickerView::SelectedRowInComponent(int component) const {
  if (component < 0 || component >= NumberOfComponents()) return -1;
  // selected_ is mutable so this const read can grow it when more components are reported than
  // stored; new entries start at row 0.
  if (selected_.size() <= static_cast<std::size_t>(component)) selected_.resize(component + 1, 0);
  // The stored row is clamped on read, so a component that shrank still yields a valid row without
  // a reload.
  return ClampRow(selected_[component], component);
}

void UIPickerView::SelectRow(int row, int component, bool) {
  if (component < 0 || component >= NumberOfComponents()) return;
  if (selected_.size() <= static_cast<std::size_t>(component)) selected_.resize(component + 1, 0);
  // max(0, …) stores 0 rather than -1 for an empty component, keeping stored rows non-negative.
  selected_[component] = std::max(0, ClampRow(row, component));
  SetNeedsDisplay();
}

void UIPickerView::ReloadAllComponents() {
  const int components = NumberOfComponents();
  // Drops entries for components that are gone and adds row 0 for new ones.
  selected_.resize(components, 0);
  for (int c = 0; c < components; ++c) selected_[c] = std::max(0, ClampRow(selected_[c], c));
  SetNeedsDisplay();
}

CGFloat UIPickerView::RowHeight(int component) const {
  const auto delegate = LiveDelegate();
  const CGFloat height = delegate ? delegate->RowHeightForComponent(Asked(*this), component) : 0;
  // No delegate, or a non-positive answer, falls back to kRowHeight.
  return height > 0 ? height : UIPickerViewDelegate::kRowHeight;
}

std::vector<CGFloat> UIPickerView::ComponentWidths() const {
  const int components = NumberOfComponents();
  const auto delegate = LiveDelegate();
  std::vector<CGFloat> widths;
  for (int c = 0; c < components; ++c) {
    const CGFloat asked = delegate ? delegate->WidthForComponent(Asked(*this), c) : 0;
    // Each unanswered component gets an equal share; for example, 320 points with 2 components and
    // no delegate gives 160 each.
    widths.push_back(asked > 0 ? asked : Bounds().Width() / components);
  }
  return widths;
}

CGRect UIPickerView::ColumnRect(int component) const {
  const auto widths = ComponentWidths();
  if (component < 0 || component >= static_cast<int>(widths.size())) return {};
  CGFloat total = 0;
  for (CGFloat width : widths) total += width;
  // Centres the columns: widths 100 and 120 in 320 points leave 50 on each side, so component 1
  // starts at x = 150.
  CGFloat x = (Bounds().Width() - total) / 2;
  for (int c = 0; c < component; ++c) x += widths[c];
  return {x, 0, widths[component], Bounds().Height()};
}

CGRect UIPickerView::SelectionBand() const {
  // The band uses component 0's row height across every column.
  const CGFloat height = RowHeight(0);
  return {0, (Bounds().Height() - height) / 2, Bounds().Width(), height};
}

int UIPickerView::ComponentAt(CGFloat x) const {
  const int components = NumberOfComponents();
  for (int c = 0; c < components; ++c) {
    const CGRect column = ColumnRect(c);
    // Intervals are half-open, so a point on the line between two columns belongs to the right
    // one.
    if (x >= column.X() && x < column.MaxX()) return c;
  }
  return -1;
}

void UIPickerView::DrawRect(const CGRect& rect) {
  UIView::DrawRect(rect);
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const auto delegate = LiveDelegate();
  const auto font = UIFont::SystemFontOfSize(kTitleFontSize);
  const CGFloat middle = Bounds().Height() / 2;
  const int components = NumberOfComponents();
  for (int c = 0; c < components; ++c) {
    const CGRect column = ColumnRect(c);
    const CGFloat height = RowHeight(c);
    const int rows = NumberOfRowsInComponent(c);
    const int selected = SelectedRowInComponent(c);
    // Only the component being dragged follows the finger.
    const CGFloat shift = c == touchComponent_ && dragging_ ? dragOffset_ : 0;
    // A thin rule between wheels.
    context->SetGrayFillColor(0.75, 1);
    // The rule sits on the left edge of every column but the first.
    if (c > 0) context->FillRect({column.X(), 0, 1, Bounds().Height()});
    // Without a delegate there are no titles, so only the rules are drawn.
    if (!delegate) continue;
    context->SetGrayFillColor(0.1, 1);
    for (int row = 0; row < rows; ++row) {
      // The selected row is centred on the middle. With 40-point rows, a middle of 108 and row 3
      // selected, row 4's top is 108 - 20 + 40 = 128.
      const CGFloat top = middle - height / 2 + (row - selected) * height + shift;
      // Rows wholly outside the bounds are skipped, so the delegate is not asked for titles nobody
      // sees.
      if (top + height < 0 || top > Bounds().Height()) continue;
      const std::string title = delegate->TitleForRow(*this, row, c);
      const CGSize size = SizeWithFont(title, *font);
      // Each title is inset 8 points on each side and centred vertically in its row.
      DrawInRect(title, {column.X() + 8, top + (height - size.Height) / 2, column.Width() - 16, size.Height}, *font,
                 UILineBreakMode::TailTruncation, UITextAlignment::Center);
    }
  }
  // Drawn after the rows, so the translucent band tints the selected titles.
  if (showsSelectionIndicator_) {
    const CGRect band = SelectionBand();
    context->SetRGBFillColor(0.45, 0.55, 0.8, 0.25);
    context->FillRect(band);
    context->SetRGBFillColor(0.45, 0.55, 0.8, 0.8);
    context->FillRect({band.X(), band.Y(), band.Width(), 1});
    context->FillRect({band.X(), band.MaxY() - 1, band.Width(), 1});
  }
}

void UIPickerView::TouchesBegan(const UITouchSet& touches, const UIEvent*) {
  if (touches.empty()) return;
  touchStart_ = touches.front()->LocationInView(this);
  // A touch outside every column gives -1, which TouchesMoved and TouchesEnded then ignore.
  touchComponent_ = ComponentAt(touchStart_.X);
  dragOffset_ = 0;
  dragging_ = false;
}

void UIPickerView::TouchesMoved(const UITouchSet& touches, const UIEvent*) {
  if (touches.empty() || touchComponent_ < 0) return;
  const CGFloat moved = touches.front()->LocationInView(this).Y - touchStart_.Y;
  // Once past the threshold, dragging stays on even if the finger comes back near its start.
  if (!dragging_ && std::abs(moved) < kTapThreshold) return;
  dragging_ = true;
  dragOffset_ = moved;
  SetNeedsDisplay();
}

void UIPickerView::TouchesEnded(const UITouchSet& touches, const UIEvent*) {
  const int component = touchComponent_;
  // Cleared before the early return, so a stray later move or end does nothing.
  touchComponent_ = -1;
  if (touches.empty() || component < 0) return;
  const CGFloat height = RowHeight(component);
  const int selected = SelectedRowInComponent(component);
  const CGPoint at = touches.front()->LocationInView(this);
  int row;
  // The drag rounds to whole rows: 50 points with 40-point rows moves 1 row, while 19 points
  // rounds to 0 and settles back.
  if (dragging_) {
    // Dragging down brings the rows above into the band.
    row = selected - static_cast<int>(std::lround((at.Y - touchStart_.Y) / height));
  } else {
    // A tap counts rows from the band's top edge. With 216-point bounds and 40-point rows the band
    // starts at 88, so a tap at y 150 gives floor(62 / 40) = 1, the row below the selection.
    row = selected + static_cast<int>(std::floor((at.Y - (Bounds().Height() - height) / 2) / height));
  }
  dragging_ = false;
  dragOffset_ = 0;
  // ClampRow keeps the row in range; Pick then ignores the -1 of an empty component and an
  // unchanged row.
  Pick(ClampRow(row, component), component);
  SetNeedsDisplay();
}

void UIPickerView::TouchesCancelled(const UITouchSet&, const UIEvent*) {
  touchComponent_ = -1;
  dragging_ = false;
  dragOffset_ = 0;
  SetNeedsDisplay();
}

bool UIPickerView::ScrollWheel(CGPoint point, CGPoint delta) {
  const int component = ComponentAt(point.X);
  if (component < 0 || delta.Y == 0) return false;
  // Moving the pointer to another component drops the partial scroll gathered for the old one.
  if (component != wheelComponent_) {
    wheelComponent_ = component;
    wheelRemainder_ = 0;
  }
  // Scrolling down brings the rows below into the band.
  wheelRemainder_ += delta.Y;
  const CGFloat height = RowHeight(component);
  // trunc rounds toward zero both ways, so the remainder keeps its sign. For example, 95 points
  // with 40-point rows turns 2 rows and keeps 15.
  const int rows = static_cast<int>(std::trunc(wheelRemainder_ / height));
  wheelRemainder_ -= rows * height;
  if (rows != 0) Pick(ClampRow(SelectedRowInComponent(component) + rows, component), component);
  // Returns true over any column even before a whole row is reached, so the scroll counts as
  // handled.
  return true;
}

void UIPickerView::Pick(int row, int component) {
  // Rejecting an unchanged row means the delegate hears only real changes. For a valid component
  // the call here also grows selected_, so the write below is in range.
  if (row < 0 || row == SelectedRowInComponent(component)) return;
  selected_[component] = row;
  SetNeedsDisplay();
  // The delegate is told after the state is stored, so it reads the new selection.
  if (const auto delegate = LiveDelegate()) delegate->DidSelectRow(*this, row, component);
}

}  // namespace UIKit
