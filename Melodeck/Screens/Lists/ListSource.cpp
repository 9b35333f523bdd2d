/*
 * Forwards the table's drag and scroll callbacks to the controller's refresh cycle. Only a
 * released drag whose cycle answers true starts a refresh.
 */
#include "Melodeck/Screens/Lists/ListSource.h"

#include "Melodeck/Screens/Lists/BaseViewController.h"

namespace Melodeck {

void ListSource::WillBeginDragging(UIKit::UIScrollView&) { controller_.RefreshCycle().DraggingBegan(); }

void ListSource::DidScroll(UIKit::UIScrollView& scrollView) { controller_.RefreshCycle().Scrolled(scrollView); }

void ListSource::DidEndDragging(UIKit::UIScrollView& scrollView, bool) {
  if (controller_.RefreshCycle().DraggingEnded(scrollView)) controller_.StartRefresh(true);
}

}  // namespace Melodeck
