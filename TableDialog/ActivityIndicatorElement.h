#pragma once
// A row that only shows a grey activity indicator, centred across the
// screen and spinning from the start. Main thread only.

#include <memory>

#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "TableDialog/UIViewElement.h"

namespace TableDialog {

class ActivityIndicatorElement : public UIViewElement {
 public:
  ActivityIndicatorElement();

  // Whether the indicator spins; false when the row's view was replaced by
  // something other than an indicator.
  bool Animating() const;
  // Starts or stops the indicator (nothing without one).
  void SetAnimating(bool animating);

  // The indicator's height plus 8.
  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;

 private:
  UIKit::UIActivityIndicatorView* Indicator() const;
};

}  // namespace TableDialog
