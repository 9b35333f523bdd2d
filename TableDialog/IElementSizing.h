#pragma once
// Implemented by rows whose height is their own: the dialog then gives its
// table the sizing source, which asks every row for its height at each
// reload (rows without it keep the table's row height). Main thread only.

#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {
class UITableView;
}

namespace TableDialog {

class IElementSizing {
 public:
  virtual ~IElementSizing() = default;
  virtual UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) = 0;
};

}  // namespace TableDialog
