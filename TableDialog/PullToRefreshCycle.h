#pragma once
// The pull-to-refresh drive cycle of a table with a RefreshTableHeaderView,
// one for DialogViewController and the list screens, called from their
// scroll callbacks:
//
//   WillBeginDragging -> DraggingBegan()
//   DidScroll         -> Scrolled(table): past the trigger point while
//                        dragging the arrow flips to "release"; back between
//                        it and the top it flips back to "pull"
//   DidEndDragging    -> if (DraggingEnded(table)) owner's TriggerRefresh,
//                        which calls Begin(...): the header loads, the owner's
//                        event is raised and the table's top inset opens to
//                        kLoadingInset over 0.2 s, keeping the header in view
//   refresh done      -> Complete(table): the last update becomes now, and
//                        a running refresh ends: the header idles and the
//                        inset closes over 0.3 s.
//
// Nothing flips while a refresh runs, and a second Begin meanwhile does
// nothing. Without a header the cycle keeps only its running flag. Main
// thread only; the table is the caller's and must outlive the call.

#include <functional>
#include <memory>

#include "Platform/UIKit/UIScrollView.h"
#include "TableDialog/RefreshTableHeaderView.h"

namespace TableDialog {

class PullToRefreshCycle {
 public:
  // How far above the top a pull has to go to start a refresh.
  static constexpr UIKit::CGFloat kTriggerPull = 65;
  // How much of the loading header stays in view while a refresh runs.
  static constexpr UIKit::CGFloat kLoadingInset = 60;

  // The header to drive (null: none). A refresh already running puts it in
  // the loading state.
  void SetHeader(std::shared_ptr<RefreshTableHeaderView> header);
  const std::shared_ptr<RefreshTableHeaderView>& Header() const noexcept { return header_; }
  bool Reloading() const noexcept { return reloading_; }
  // Between the start and the end of a drag.
  bool Dragging() const noexcept { return dragging_; }

  void DraggingBegan() noexcept { dragging_ = true; }
  void Scrolled(const UIKit::UIScrollView& table);
  // Whether the drag was released at the trigger point or beyond (only with
  // a header).
  bool DraggingEnded(const UIKit::UIScrollView& table);

  // Starts a refresh unless one runs: the header loads, `raise` runs (the
  // owner's refresh event; it may complete the refresh at once), and then,
  // while the refresh still runs, `showStatus` is set and there are a header
  // and a table (null before the owner's view loads), the inset opens.
  // Returns whether a refresh started.
  bool Begin(UIKit::UIScrollView* table, bool showStatus, const std::function<void()>& raise);
  // The refresh is done (also when none ran: the date still changes). The
  // arrow turns back only when it is turned, so a refresh begun without a
  // pull leaves it pointing down.
  void Complete(UIKit::UIScrollView* table);

 private:
  std::shared_ptr<RefreshTableHeaderView> header_;
  bool reloading_ = false;
  bool dragging_ = false;
};

}  // namespace TableDialog
