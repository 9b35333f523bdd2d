#pragma once
// Implemented by rows that colour their cell just before it shows; the
// dialog's source calls WillDisplay only once the root has seen such a row
// (RootElement::NeedColorUpdate). Main thread only.

#include "Platform/UIKit/NSIndexPath.h"

namespace UIKit {
class UITableView;
class UITableViewCell;
}  // namespace UIKit

namespace TableDialog {

class IColorizeBackground {
 public:
  virtual ~IColorizeBackground() = default;
  virtual void WillDisplay(UIKit::UITableView& tableView, UIKit::UITableViewCell& cell,
                           UIKit::NSIndexPath indexPath) = 0;
};

}  // namespace TableDialog
