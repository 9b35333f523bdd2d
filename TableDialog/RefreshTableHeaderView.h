#pragma once
// The strip above a table's content that a pull reveals: an arrow that turns
// when the pull passes the trigger point, a status line (pull, release,
// loading), a last-update line and an activity indicator while the refresh
// runs. DialogViewController and the list screens drive it through the
// virtual members below, with PullToRefreshCycle's thresholds.
//
// Idle (arrow half-turned, pull text) -> pulled past the point (arrow
// flipped, release text) -> loading (indicator, arrow hidden, loading text)
// -> idle again (last update shown). The last update is a UTC date, shown in
// the local zone; a new header says it was never updated. Made once per
// table, as a subview of it. Main thread only.

#include <memory>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

namespace TableDialog {

enum class PullRefreshState { ReleaseToRefresh = 0, PullToRefresh = 1, Loading = 2 };

class RefreshTableHeaderView : public UIKit::UIView {
 public:
  // The compiled-in arrow image's name.
  static constexpr const char* kArrowResource = "refresh-arrow.png";

  // Starts in the PullToRefresh state, not flipped, never updated.
  explicit RefreshTableHeaderView(UIKit::ViewKey key, const UIKit::CGRect& frame);

  // Shows the state's text; showing the state already shown changes nothing,
  // and a value outside the three states shows the release text.
  virtual void SetStatus(PullRefreshState status);
  // The state last shown; -1 before the first.
  virtual int Status() const noexcept { return status_; }
  // Whether the arrow is turned to the release position.
  virtual bool Flipped() const noexcept { return flipped_; }
  // Turns the arrow by half a turn, over 0.18 s when animated.
  virtual void FlipArrow(bool animate);
  // Loading starts the indicator, hides the arrow and shows the Loading
  // state; ending it stops the indicator and shows the arrow, leaving the
  // text to the caller.
  virtual void SetLoading(bool loading);
  virtual bool Loading() const noexcept { return loading_; }
  // DialogUtilities::ZeroDate() means never updated.
  virtual Foundation::DateTime LastUpdated() const noexcept { return lastUpdated_; }
  virtual void SetLastUpdated(Foundation::DateTime date);

  const std::shared_ptr<UIKit::UIActivityIndicatorView>& Activity() const noexcept { return activity_; }
  const std::shared_ptr<UIKit::UILabel>& LastUpdateLabel() const noexcept { return lastUpdateLabel_; }
  const std::shared_ptr<UIKit::UILabel>& StatusLabel() const noexcept { return statusLabel_; }
  const std::shared_ptr<UIKit::UIImageView>& ArrowView() const noexcept { return arrowView_; }
  // The arrow, drawn pointing up (the header starts it turned down).
  static UIKit::UIImagePtr ArrowImage();

  void LayoutSubviews() override;
  // A 1-point line in the status text's colour along the bottom edge.
  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  std::shared_ptr<UIKit::UIActivityIndicatorView> activity_;
  std::shared_ptr<UIKit::UILabel> lastUpdateLabel_;
  std::shared_ptr<UIKit::UILabel> statusLabel_;
  std::shared_ptr<UIKit::UIImageView> arrowView_;
  int status_ = -1;
  bool flipped_ = false;
  bool loading_ = false;
  Foundation::DateTime lastUpdated_;
};

}  // namespace TableDialog
