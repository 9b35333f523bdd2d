#include "TableDialog/RefreshTableHeaderView.h"

namespace TableDialog {

RefreshTableHeaderView::RefreshTableHeaderView(const UIKit::CGRect& frame) : UIView(frame) {
  SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth);
  status_ = static_cast<int>(PullRefreshState::PullToRefresh);
}

void RefreshTableHeaderView::SetStatus(PullRefreshState status) {
  if (static_cast<int>(status) == status_) return;
  status_ = static_cast<int>(status);
}

void RefreshTableHeaderView::FlipArrow(bool) { flipped_ = !flipped_; }

void RefreshTableHeaderView::SetLoading(bool loading) {
  loading_ = loading;
  if (loading) SetStatus(PullRefreshState::Loading);
}

void RefreshTableHeaderView::SetLastUpdated(Foundation::DateTime date) { lastUpdated_ = date; }

}  // namespace TableDialog
