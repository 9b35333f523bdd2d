/*
 * Builds a table row around a grey activity indicator that spins from creation, centred across the
 * main screen and 4 points below the row top. The accessors reach the indicator by downcasting the
 * element's current view, so they do nothing once that view is not an indicator. GetHeight adds
 * the 4-point gap above and below the view's height.
 */
#include "TableDialog/ActivityIndicatorElement.h"

#include "Platform/UIKit/UIScreen.h"

namespace TableDialog {

namespace {

constexpr UIKit::CGFloat kTop = 4;

std::shared_ptr<UIKit::UIView> MakeIndicator() {
  auto indicator = UIKit::MakeView<UIKit::UIActivityIndicatorView>(UIKit::UIActivityIndicatorViewStyle::Gray);
  indicator->StartAnimating();
  const UIKit::CGSize size = indicator->Bounds().Size;
  // x is (screen width − indicator width) / 2. For example, a 320-wide screen and a 20-wide
  // indicator give x 150.
  indicator->SetFrame({(UIKit::UIScreen::MainScreen().Bounds().Width() - size.Width) / 2, kTop, size.Width,
                       size.Height});
  // Flexible side margins keep the indicator centred when the row's width changes.
  indicator->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleLeftMargin |
                                 UIKit::UIViewAutoresizingFlexibleRightMargin);
  return indicator;
}

}  // namespace

ActivityIndicatorElement::ActivityIndicatorElement() : UIViewElement(std::string(), MakeIndicator(), false) {}

UIKit::UIActivityIndicatorView* ActivityIndicatorElement::Indicator() const {
  // dynamic_cast gives null for a view of any other type.
  return dynamic_cast<UIKit::UIActivityIndicatorView*>(View().get());
}

bool ActivityIndicatorElement::Animating() const {
  const auto* indicator = Indicator();
  return indicator && indicator->IsAnimating();
}

void ActivityIndicatorElement::SetAnimating(bool animating) {
  auto* indicator = Indicator();
  if (!indicator) return;
  if (animating) {
    indicator->StartAnimating();
  } else {
    indicator->StopAnimating();
  }
}

UIKit::CGFloat ActivityIndicatorElement::GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) {
  // Adds 2 × kTop, which is 8 points.
  return UIViewElement::GetHeight(tableView, indexPath) + 2 * kTop;
}

}  // namespace TableDialog
