#pragma once
// Stands in for the platform's page control: a row of dots, one per page,
// centred in the bounds, the current page's dot white and the others dimmed.
//
// The current page stays within 0..pages-1 (0 with no pages). A tap lifted
// inside the control steps one page: back on the left half, on on the right
// half; a change sends value changed, and touch up inside follows as for
// every control. Main thread only.

#include "Platform/UIKit/UIControl.h"

namespace UIKit {

class UIPageControl : public UIControl {
 public:
  explicit UIPageControl(ViewKey key, const CGRect& frame = {});

  int NumberOfPages() const noexcept { return pages_; }
  // Negative counts as 0; the current page is clamped to the new range.
  void SetNumberOfPages(int pages);
  int CurrentPage() const noexcept { return current_; }
  void SetCurrentPage(int page);
  bool HidesForSinglePage() const noexcept { return hidesForSinglePage_; }
  void SetHidesForSinglePage(bool hides);

  // The width the dots of `pages` pages take, and the fixed height.
  static CGSize SizeForNumberOfPages(int pages) noexcept;

  void DrawRect(const CGRect& rect) override;

 protected:
  void EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
};

}  // namespace UIKit
