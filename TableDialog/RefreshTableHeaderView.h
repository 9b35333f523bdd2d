#pragma once
// The strip above a table's content that a pull reveals: it tells the user
// to pull, to release, or that the list is loading, and when it was last
// updated. DialogViewController and the list screens drive it through the
// virtual members below (the same thresholds: release past 65 points).
//
// This class keeps the state that drive cycle reads and writes; the look
// (labels, arrow, activity indicator, layout) belongs to the subclass hooks
// of these members. Main thread only.

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIView.h"

namespace TableDialog {

enum class PullRefreshState { ReleaseToRefresh = 0, PullToRefresh = 1, Loading = 2 };

class RefreshTableHeaderView : public UIKit::UIView {
 public:
  // Starts in the PullToRefresh state, not flipped, never updated.
  explicit RefreshTableHeaderView(const UIKit::CGRect& frame);

  // Showing the state already shown changes nothing.
  virtual void SetStatus(PullRefreshState status);
  // The state last shown; -1 before the first.
  virtual int Status() const noexcept { return status_; }
  // Whether the arrow is turned to the release position.
  virtual bool Flipped() const noexcept { return flipped_; }
  // Turns the arrow by half a turn.
  virtual void FlipArrow(bool animate);
  // Loading shows the Loading state; ending it leaves the state to the caller.
  virtual void SetLoading(bool loading);
  virtual bool Loading() const noexcept { return loading_; }
  // The default date means never updated.
  virtual Foundation::DateTime LastUpdated() const noexcept { return lastUpdated_; }
  virtual void SetLastUpdated(Foundation::DateTime date);

 private:
  int status_ = -1;
  bool flipped_ = false;
  bool loading_ = false;
  Foundation::DateTime lastUpdated_;
};

}  // namespace TableDialog
