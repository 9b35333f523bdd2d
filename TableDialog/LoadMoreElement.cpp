/*
 * Draws and drives the load-more row. GetCell reuses a cell from the kCellKey queue, finding its
 * label and indicator by tag, or else builds one. ShowState then sets the caption and the
 * indicator from the loading flag, and Layout sizes both from the caption measured by ComputeSize.
 * SetAnimating reruns those two steps on the row's visible cell, Selected deselects and starts
 * loading, and GetHeight uses the fixed height or the measured caption plus margins.
 */
#include "TableDialog/LoadMoreElement.h"

#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace TableDialog {

using UIKit::CGFloat;
using UIKit::UIActivityIndicatorView;
using UIKit::UILabel;

namespace {

// Inset of the label from the content view's sides and top; GetHeight adds it both above and below
// the caption.
constexpr CGFloat kMargin = 10;
constexpr CGFloat kIndicatorSide = 20;
// Example: content 320 wide and caption 120 wide give (320 - 120) / 2 - 40 = 60, so the 20-wide
// indicator sits at x 60, leaving 20 before the centred text at 100.
constexpr CGFloat kIndicatorGap = 40;

// The cell's tagged content subview, when it is of the expected class.
template <typename View>
std::shared_ptr<View> Tagged(UIKit::UITableViewCell& cell, int tag) {
  return std::dynamic_pointer_cast<View>(cell.ContentView()->ViewWithTag(tag));
}

}  // namespace

// No handlers, so a tap only deselects; a null font and a null colour fall back to bold 16 and
// black when drawn.
LoadMoreElement::LoadMoreElement() : Element(std::string()) {}

LoadMoreElement::LoadMoreElement(std::string normalCaption, std::string loadingCaption, TapHandler tapped)
    : LoadMoreElement(std::move(normalCaption), std::move(loadingCaption), std::move(tapped),
                      UIKit::UIFont::BoldSystemFontOfSize(kDefaultFontSize), UIKit::UIColor::BlackColor()) {}

LoadMoreElement::LoadMoreElement(std::string normalCaption, std::string loadingCaption, TapHandler tapped,
                                 UIKit::UIFontPtr font, UIKit::UIColorPtr textColor)
    : Element(std::string()),
      font_(std::move(font)),
      normalCaption_(std::move(normalCaption)),
      loadingCaption_(std::move(loadingCaption)),
      textColor_(std::move(textColor)) {
  tapped_.Add(std::move(tapped));
}

UIKit::UIFontPtr LoadMoreElement::FontOrDefault() const {
  return font_ ? font_ : UIKit::UIFont::BoldSystemFontOfSize(kDefaultFontSize);
}

UIKit::CGSize LoadMoreElement::ComputeSize(std::string_view text) const {
  // Measured against the main screen's width, not the cell's.
  return UIKit::SizeWithFont(text, *FontOrDefault(), UIKit::UIScreen::MainScreen().Bounds().Width(),
                             UIKit::UILineBreakMode::TailTruncation);
}

void LoadMoreElement::Layout(UIKit::UITableViewCell& cell, UIActivityIndicatorView* indicator, UILabel& label) const {
  const CGFloat width = cell.ContentView()->Frame().Width();
  const UIKit::CGSize size = ComputeSize(CurrentCaption());
  if (indicator && !indicator->Hidden()) {
    indicator->SetFrame({(width - size.Width) / 2 - kIndicatorGap, kMargin, kIndicatorSide, kIndicatorSide});
  }
  label.SetFrame({kMargin, kMargin, width - 2 * kMargin, size.Height});
}

void LoadMoreElement::ShowState(UIActivityIndicatorView* indicator, UILabel& label) const {
  label.SetText(CurrentCaption());
  // A reused cell may lack the indicator; the caption still follows the state.
  if (!indicator) return;
  if (animating_) {
    indicator->SetHidden(false);
    indicator->StartAnimating();
  } else {
    indicator->StopAnimating();
    indicator->SetHidden(true);
  }
}

std::shared_ptr<UIKit::UITableViewCell> LoadMoreElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  auto cell = tableView.DequeueReusableCellWithIdentifier(kCellKey);
  std::shared_ptr<UIActivityIndicatorView> indicator;
  std::shared_ptr<UILabel> label;
  if (cell) {
    indicator = Tagged<UIActivityIndicatorView>(*cell, kIndicatorTag);
    label = Tagged<UILabel>(*cell, kLabelTag);
  }
  if (!cell || !label) {
    // A cell of another make under our key cannot show this row: start afresh.
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string(kCellKey));
    indicator = UIKit::MakeView<UIActivityIndicatorView>(UIKit::UIActivityIndicatorViewStyle::Gray);
    indicator->SetTag(kIndicatorTag);
    label = UIKit::MakeView<UILabel>();
    label->SetTag(kLabelTag);
    label->SetAdjustsFontSizeToFitWidth(false);
    cell->ContentView()->AddSubview(label);
    cell->ContentView()->AddSubview(indicator);
  }
  // The state comes first, because Layout places the indicator only when it is not hidden.
  ShowState(indicator.get(), *label);
  cell->ContentView()->SetBackgroundColor(backgroundColor_);
  label->SetBackgroundColor(UIKit::UIColor::ClearColor());
  label->SetTextColor(textColor_ ? textColor_ : UIKit::UIColor::BlackColor());
  label->SetFont(FontOrDefault());
  label->SetTextAlignment(alignment_);
  Layout(*cell, indicator.get(), *label);
  return cell;
}

void LoadMoreElement::SetAnimating(bool animating) {
  if (animating == animating_) return;
  animating_ = animating;
  // Off screen only the flag changes; the next GetCell draws the new state.
  const auto cell = GetActiveCell();
  if (!cell) return;
  const auto label = Tagged<UILabel>(*cell, kLabelTag);
  if (!label) return;
  const auto indicator = Tagged<UIActivityIndicatorView>(*cell, kIndicatorTag);
  ShowState(indicator.get(), *label);
  Layout(*cell, indicator.get(), *label);
}

void LoadMoreElement::Selected(DialogViewController&, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  tableView.DeselectRowAtIndexPath(path, true);
  if (animating_ || !tapped_.HasHandlers()) return;
  // Loading is switched on before the handlers run, so a handler that calls SetAnimating(false) at
  // once leaves the row in its normal state.
  SetAnimating(true);
  tapped_.Raise(*this);
}

CGFloat LoadMoreElement::GetHeight(UIKit::UITableView&, UIKit::NSIndexPath) {
  if (height_) return *height_;
  // Example: a caption measured 19 high gives a row 39 high.
  return ComputeSize(CurrentCaption()).Height + 2 * kMargin;
}

}  // namespace TableDialog
