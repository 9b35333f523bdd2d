#pragma once
// A spreadsheet-like scroller: a content view scrolls both ways inside the
// content scroll view, while a header row above it scrolls only sideways and
// an optional header column at its left only up and down, each kept in step
// with the content. With zooming on, the content zooms between 0.4 and 1.3
// (ZoomScale / SetZoomScale; there is no pinch) and the headers follow: they
// grow or shrink by the same scale and the content starts right after them.
// The headers are brought in step both when a zoom begins (a header zoomed
// on its own meanwhile takes the content's scale again) and when it ends.
//
// Who follows whom: any move of the content (drag, settling, programmatic)
// moves the headers to its offsets; a header moves the content only while the
// user drags it or it settles after a drag, so a header moved by the content
// never pushes back.
//
// Frames: with frame W x H, header row height R and column width C (0
// without a column), the header row scroll view is (C, 0, W - C, R), the
// content scroll view (C, R, W - C, H - R) and the column's (0, R, C, H - R).
// The views are laid out once, at construction.
//
// Main thread only.

#include <functional>
#include <memory>

#include "Platform/UIKit/UIScrollView.h"

namespace QuorvelsLib {

class ScrollViewWithHeader : public UIKit::UIView {
 public:
  static constexpr UIKit::CGFloat kMinimumZoomScale = 0.4;
  static constexpr UIKit::CGFloat kMaximumZoomScale = 1.3;

  // One per scroll view: raises its callbacks (each only when set) and names
  // the view that zooms.
  class MyScrollViewDelegate : public UIKit::UIScrollViewDelegate {
   public:
    const std::shared_ptr<UIKit::UIView>& ZoomView() const noexcept { return zoomView_; }
    void SetZoomView(std::shared_ptr<UIKit::UIView> view) { zoomView_ = std::move(view); }
    const std::function<void()>& DidScroll() const noexcept { return didScroll_; }
    void SetDidScroll(std::function<void()> callback) { didScroll_ = std::move(callback); }
    const std::function<void()>& WillBeginZooming() const noexcept { return willBeginZooming_; }
    void SetWillBeginZooming(std::function<void()> callback) { willBeginZooming_ = std::move(callback); }
    const std::function<void()>& DidEndZooming() const noexcept { return didEndZooming_; }
    void SetDidEndZooming(std::function<void()> callback) { didEndZooming_ = std::move(callback); }

    void DidScroll(UIKit::UIScrollView& scrollView) override;
    void WillBeginZooming(UIKit::UIScrollView& scrollView, UIKit::UIView* view) override;
    void DidEndZooming(UIKit::UIScrollView& scrollView, UIKit::UIView* view, UIKit::CGFloat scale) override;
    std::shared_ptr<UIKit::UIView> ViewForZooming(UIKit::UIScrollView& scrollView) override;

   private:
    std::shared_ptr<UIKit::UIView> zoomView_;
    std::function<void()> didScroll_;
    std::function<void()> willBeginZooming_;
    std::function<void()> didEndZooming_;
  };

  // Empty content and header row, no column, no zooming.
  explicit ScrollViewWithHeader(UIKit::ViewKey key, const UIKit::CGRect& frame);
  ScrollViewWithHeader(UIKit::ViewKey key, const UIKit::CGRect& frame, std::shared_ptr<UIKit::UIView> contentView,
                       std::shared_ptr<UIKit::UIView> headerRowView, bool zoom);
  // `headerColumnView` may be null (no column).
  ScrollViewWithHeader(UIKit::ViewKey key, const UIKit::CGRect& frame, std::shared_ptr<UIKit::UIView> contentView,
                       std::shared_ptr<UIKit::UIView> headerRowView, std::shared_ptr<UIKit::UIView> headerColumnView,
                       bool zoom);

  const std::shared_ptr<UIKit::UIView>& HeaderRowView() const noexcept { return headerRowView_; }
  const std::shared_ptr<UIKit::UIScrollView>& HeaderRowScroll() const noexcept { return headerRowScroll_; }
  const std::shared_ptr<UIKit::UIView>& ContentView() const noexcept { return contentView_; }
  const std::shared_ptr<UIKit::UIScrollView>& ContentScroll() const noexcept { return contentScroll_; }
  // Null without a header column.
  const std::shared_ptr<UIKit::UIScrollView>& HeaderColumnScroll() const noexcept { return headerColumnScroll_; }
  const std::shared_ptr<UIKit::UIView>& HeaderColumnView() const noexcept { return headerColumnView_; }

  // After every move of the content (not while it zooms or a header moves it).
  const std::function<void()>& Scrolled() const noexcept { return scrolled_; }
  void SetScrolled(std::function<void()> callback) { scrolled_ = std::move(callback); }
  // After every zoom, once the headers have followed.
  const std::function<void()>& ZoomEnded() const noexcept { return zoomEnded_; }
  void SetZoomEnded(std::function<void()> callback) { zoomEnded_ = std::move(callback); }

  // The unzoomed header frames, from set-up.
  UIKit::CGRect HeaderRowFrame() const noexcept { return headerRowFrame_; }
  UIKit::CGRect HeaderColumnFrame() const noexcept { return headerColumnFrame_; }
  // The content offset after the last zoom.
  UIKit::CGPoint LastOffset() const noexcept { return lastOffset_; }
  // True only while a header drag moves the content.
  bool HeaderScrolling() const noexcept { return headerScrolling_; }
  // A point kept for the owner's own use, (0, 0) at first; never read here.
  UIKit::CGPoint UserPoint() const noexcept { return userPoint_; }
  void SetUserPoint(UIKit::CGPoint point) noexcept { userPoint_ = point; }

  UIKit::CGFloat ZoomScale() const noexcept { return contentScroll_->ZoomScale(); }
  // Zooms the content at once (clamped to the zoom range; nothing without
  // zooming) and the headers follow.
  void SetZoomScale(UIKit::CGFloat scale) { SetZoomScale(scale, false); }
  void SetZoomScale(UIKit::CGFloat scale, bool animated);
  bool IsZooming() const noexcept { return contentScroll_->Zooming(); }

 private:
  void Setup(std::shared_ptr<UIKit::UIView> contentView, std::shared_ptr<UIKit::UIView> headerRowView,
             std::shared_ptr<UIKit::UIView> headerColumnView, bool zoom);
  void ContentDidScroll();
  void HeaderDidScroll(const UIKit::UIScrollView& header);
  void ContentDidEndZooming();
  void FollowContentWithHeaders();
  void FollowHeadersWithContent();
  void FollowZoomWithHeaders();

  std::shared_ptr<UIKit::UIView> headerRowView_;
  std::shared_ptr<UIKit::UIScrollView> headerRowScroll_;
  std::shared_ptr<UIKit::UIView> contentView_;
  std::shared_ptr<MyScrollViewDelegate> contentDelegate_;
  std::shared_ptr<MyScrollViewDelegate> headerRowDelegate_;
  std::shared_ptr<MyScrollViewDelegate> headerColumnDelegate_;
  std::shared_ptr<UIKit::UIScrollView> contentScroll_;
  std::shared_ptr<UIKit::UIScrollView> headerColumnScroll_;
  std::shared_ptr<UIKit::UIView> headerColumnView_;
  std::function<void()> scrolled_;
  std::function<void()> zoomEnded_;
  UIKit::CGRect headerRowFrame_;
  UIKit::CGRect headerColumnFrame_;
  UIKit::CGPoint lastOffset_;
  UIKit::CGPoint userPoint_;
  bool headerScrolling_ = false;
};

}  // namespace QuorvelsLib
