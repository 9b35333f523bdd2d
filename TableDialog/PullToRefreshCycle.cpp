/*
 * Carries out a table's pull-to-refresh cycle by driving a RefreshTableHeaderView from scroll
 * callbacks and the owner's refresh start and end. The running flag is reloading_ and the drag
 * flag is dragging_. Scrolled and DraggingEnded read the table's vertical content offset. Begin
 * and Complete set the loading state and animate the top inset.
 */
#include "TableDialog/PullToRefreshCycle.h"

namespace TableDialog {
namespace {

constexpr const char* kShowLoadingAnimation = "TableDialog.ShowRefreshHeader";
constexpr const char* kHideLoadingAnimation = "TableDialog.HideRefreshHeader";

}  // namespace

void PullToRefreshCycle::SetHeader(std::shared_ptr<RefreshTableHeaderView> header) {
  header_ = std::move(header);
  if (header_ && reloading_) header_->SetLoading(true);
}

void PullToRefreshCycle::Scrolled(const UIKit::UIScrollView& table) {
  // Flips happen only during a drag, only while no refresh runs, and only with a header.
  if (!dragging_ || reloading_ || !header_) return;
  const UIKit::CGFloat y = table.ContentOffset().Y;
  // With a trigger of 65: y = -30 with the arrow flipped turns it back to "pull"; y = -70
  // unflipped turns it to "release". A positive y (scrolled into the content) changes nothing.
  if (header_->Flipped() && y > -kTriggerPull && y < 0) {
    header_->FlipArrow(true);
    header_->SetStatus(PullRefreshState::PullToRefresh);
  } else if (!header_->Flipped() && y < -kTriggerPull) {
    header_->FlipArrow(true);
    header_->SetStatus(PullRefreshState::ReleaseToRefresh);
  }
}

bool PullToRefreshCycle::DraggingEnded(const UIKit::UIScrollView& table) {
  dragging_ = false;
  if (!header_) return false;
  // The test is inclusive, so a release at exactly y = -65 counts, although Scrolled flips only
  // below -65.
  return table.ContentOffset().Y <= -kTriggerPull;
}

bool PullToRefreshCycle::Begin(UIKit::UIScrollView* table, bool showStatus, const std::function<void()>& raise) {
  if (reloading_) return false;
  reloading_ = true;
  if (header_) header_->SetLoading(true);
  if (raise) raise();
  // Reloading is read again because raise may already have called Complete; opening the inset then
  // would leave it open with nothing to close it.
  if (reloading_ && showStatus && header_ && table) {
    UIKit::UIView::BeginAnimations(kShowLoadingAnimation);
    UIKit::UIView::SetAnimationDuration(0.2);
    table->SetContentInset({kLoadingInset, 0, 0, 0});
    UIKit::UIView::CommitAnimations();
  }
  return true;
}

void PullToRefreshCycle::Complete(UIKit::UIScrollView* table) {
  // The date is set before the running check, so a Complete with no refresh still updates it.
  if (header_) header_->SetLastUpdated(Foundation::DateTime::UtcNow());
  if (!reloading_) return;
  reloading_ = false;
  if (!header_) return;
  header_->SetLoading(false);
  if (header_->Flipped()) header_->FlipArrow(false);
  // The inset close and the return to the "pull" text are in one 0.3 s animation block.
  UIKit::UIView::BeginAnimations(kHideLoadingAnimation);
  UIKit::UIView::SetAnimationDuration(0.3);
  if (table) table->SetContentInset({0, 0, 0, 0});
  header_->SetStatus(PullRefreshState::PullToRefresh);
  UIKit::UIView::CommitAnimations();
}

}  // namespace TableDialog
