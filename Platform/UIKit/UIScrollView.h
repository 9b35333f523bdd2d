#pragma once
// Stands in for the platform's scroll view: a view that shows part of a
// larger content area and moves it under the finger.
//
// Geometry: the content offset is the bounds origin; ContentSize is the
// scrollable area and ContentInset widens it, so the offset rests between
// (-inset.left, -inset.top) and (content + inset.right/bottom - bounds
// size). Changing the inset does not move the content.
//
// Dragging: a touch that moves more than 10 points in a direction the view
// scrolls (content larger than the bounds, or the always-bounce flag)
// starts a drag: WillBeginDragging, then the content follows the finger
// from where the touch went down. Past an edge it follows at half the
// distance when Bounces is on (so dragging 140 points down from the top
// reaches -70 and beyond), and stops at the edge when it is off. On lift:
// DidEndDragging(willDecelerate), where willDecelerate is true when the
// content is past an edge, a page boundary must be reached (paging) or, in
// an interactive window, the finger was still moving; then
// WillBeginDecelerating, the settling, DidEndDecelerating. The settling
// runs on a 60 Hz timer with momentum and a spring back from the edges in
// an interactive window (UIView::AnimationsInterpolate), and headless it
// lands at once on the nearest resting offset (or page) on the main
// queue's next turn. A touch that lands while the content settles stops it
// there; when that touch lifts (or is cancelled) without dragging, the
// content settles on from there (WillBeginDecelerating, the settling,
// DidEndDecelerating) unless it is already at rest.
//
// A touch on a control inside the view that does not follow drags itself
// (a button or a text field in a row) is watched: once it moves past the
// drag threshold the window hands it over (the control hears it cancelled)
// and it drags the content as if it had begun on it, never as a tap. A
// drag goes on when the view it began on leaves the window under the
// finger (its row scrolled out of sight or reloaded): the window gives the
// touch to the scroll view.
//
// DidScroll follows every change of the offset: dragging, settling and
// programmatic changes (SetContentOffset, ScrollRectToVisible, content
// size or inset changes that move nothing do not call it). The animated
// forms change at once and report DidEndScrollingAnimation on the main
// queue's next turn.
//
// Zooming: with a delegate that names a view (ViewForZooming), SetZoomScale
// scales that view within [MinimumZoomScale, MaximumZoomScale] about its
// top-left corner and sizes the content to it, moving the offset back into
// the new content's range (DidScroll, while Zooming), reporting
// WillBeginZooming, DidZoom and DidEndZooming. There is no pinch (one
// pointer only).
//
// Subclasses (tables) hear about touches that did not become drags through
// the tracking hooks. The delegate is not owned. Main thread only.

#include <memory>
#include <optional>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UIScrollView;

class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;
  virtual void DidScroll(UIScrollView&) {}
  virtual void WillBeginDragging(UIScrollView&) {}
  virtual void DidEndDragging(UIScrollView&, bool /*willDecelerate*/) {}
  virtual void WillBeginDecelerating(UIScrollView&) {}
  virtual void DidEndDecelerating(UIScrollView&) {}
  virtual void DidEndScrollingAnimation(UIScrollView&) {}
  virtual std::shared_ptr<UIView> ViewForZooming(UIScrollView&) { return nullptr; }
  virtual void WillBeginZooming(UIScrollView&, UIView* /*view*/) {}
  virtual void DidZoom(UIScrollView&) {}
  virtual void DidEndZooming(UIScrollView&, UIView* /*view*/, CGFloat /*scale*/) {}
};

class UIScrollView : public UIView {
 public:
  // How far a touch moves before it becomes a drag.
  static constexpr CGFloat kDragThreshold = 10;

  explicit UIScrollView(ViewKey key, const CGRect& frame = {});
  ~UIScrollView() override;

  CGSize ContentSize() const noexcept { return contentSize_; }
  virtual void SetContentSize(CGSize size);
  CGPoint ContentOffset() const noexcept { return Bounds().Origin; }
  void SetContentOffset(CGPoint offset, bool animated = false);
  UIEdgeInsets ContentInset() const noexcept { return contentInset_; }
  void SetContentInset(UIEdgeInsets inset) noexcept { contentInset_ = inset; }
  // Scrolls as little as needed to show `rect` (content coordinates).
  void ScrollRectToVisible(const CGRect& rect, bool animated);

  bool ScrollEnabled() const noexcept { return scrollEnabled_; }
  void SetScrollEnabled(bool enabled) noexcept { scrollEnabled_ = enabled; }
  bool Bounces() const noexcept { return bounces_; }
  void SetBounces(bool bounces) noexcept { bounces_ = bounces; }
  bool AlwaysBounceVertical() const noexcept { return alwaysBounceVertical_; }
  void SetAlwaysBounceVertical(bool bounce) noexcept { alwaysBounceVertical_ = bounce; }
  bool AlwaysBounceHorizontal() const noexcept { return alwaysBounceHorizontal_; }
  void SetAlwaysBounceHorizontal(bool bounce) noexcept { alwaysBounceHorizontal_ = bounce; }
  // Settles on whole multiples of the bounds size.
  bool PagingEnabled() const noexcept { return pagingEnabled_; }
  void SetPagingEnabled(bool paging) noexcept { pagingEnabled_ = paging; }
  // Kept for callers; no indicators are drawn.
  bool ShowsVerticalScrollIndicator() const noexcept { return showsVertical_; }
  void SetShowsVerticalScrollIndicator(bool shows) noexcept { showsVertical_ = shows; }
  bool ShowsHorizontalScrollIndicator() const noexcept { return showsHorizontal_; }
  void SetShowsHorizontalScrollIndicator(bool shows) noexcept { showsHorizontal_ = shows; }

  // A touch is down on the view (it may not have become a drag).
  bool Tracking() const noexcept { return tracking_; }
  bool Dragging() const noexcept { return dragging_; }
  bool Decelerating() const noexcept { return decelerating_; }

  CGFloat ZoomScale() const noexcept { return zoomScale_; }
  void SetZoomScale(CGFloat scale, bool animated = false);
  CGFloat MinimumZoomScale() const noexcept { return minimumZoomScale_; }
  void SetMinimumZoomScale(CGFloat scale) noexcept { minimumZoomScale_ = scale; }
  CGFloat MaximumZoomScale() const noexcept { return maximumZoomScale_; }
  void SetMaximumZoomScale(CGFloat scale) noexcept { maximumZoomScale_ = scale; }
  bool Zooming() const noexcept { return zooming_; }

  void SetDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UIScrollViewDelegate> Delegate() const { return delegate_.lock(); }

  // The offsets the content rests between.
  CGPoint MinimumContentOffset() const noexcept;
  CGPoint MaximumContentOffset() const noexcept;

  // Moves the content by `delta` points without a finger, as a wheel, a
  // touchpad or a paging key does: a settling is stopped first (its end
  // reported), and the offset stays between the resting offsets a drag
  // settles within, so it never goes past an edge (nor starts a pull that
  // needs one). No drag begins. Returns false, moving nothing, when the view
  // does not scroll in the direction of `delta` (nor while a finger holds
  // it, nor a paging view), true otherwise, also at an edge.
  bool ScrollBy(CGPoint delta);
  bool ScrollWheel(CGPoint point, CGPoint delta) override;

  // For the window, about a touch that went down on a control inside this
  // view: WatchTouch notes where; WouldDrag says whether it has moved past
  // the drag threshold in a direction the view scrolls (false while the view
  // follows a touch of its own); AdoptTouch makes it this view's drag from
  // its current move (the window has made the view the touch's view).
  void WatchTouch(const UITouch& touch);
  bool WouldDrag(const UITouch& touch) const;
  void AdoptTouch(const UITouchSet& touches, const UIEvent* event);

  void TouchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesCancelled(const UITouchSet& touches, const UIEvent* event) override;

 protected:
  // A touch went down (`point` in this view's coordinates).
  virtual void TrackingBegan(CGPoint) {}
  // The touch became a drag, or was cancelled.
  virtual void TrackingCancelled() {}
  // The touch lifted without dragging.
  virtual void TrackingEndedAsTap(CGPoint) {}
  // After every change of the offset, before the delegate hears of it.
  virtual void ContentOffsetChanged() { SetNeedsLayout(); }

 private:
  // Where a touch is relative to the visible area.
  CGPoint VisiblePoint(const UITouch& touch) const;
  bool ScrollsHorizontally() const noexcept;
  bool ScrollsVertically() const noexcept;
  // Whether a touch that has `moved` from where it went down is a drag.
  bool PassesDragThreshold(CGPoint moved) const noexcept;
  // How far `touch` is from where it went down.
  CGPoint MovedSinceDown(const UITouch& touch) const;
  // Starts following a touch noted at touchStart_ from the current offset.
  void StartTracking(bool mayTap);
  // Follows the finger from the drag's start, resisting past the edges.
  CGPoint DraggedOffset(CGPoint moved) const;
  // The resting offset nearest to `offset` (on a page when paging).
  CGPoint RestingOffset(CGPoint offset, CGPoint velocity) const;
  void EndDrag(bool cancelled);
  // WillBeginDecelerating, then the settling.
  void BeginDecelerating(CGPoint velocity);
  // A touch that stopped the settling lifted without dragging: the content
  // settles on from where it stopped (past an edge, between pages).
  void SettleFromWhereStopped();
  void StartSettling(CGPoint velocity);
  void SettleStep();
  void StopSettling(bool report);
  void ApplyOffset(CGPoint offset);
  std::shared_ptr<UIScrollViewDelegate> LiveDelegate() const { return delegate_.lock(); }

  CGSize contentSize_;
  UIEdgeInsets contentInset_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool pagingEnabled_ = false;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  CGFloat zoomScale_ = 1;
  CGFloat minimumZoomScale_ = 1;
  CGFloat maximumZoomScale_ = 1;
  bool zooming_ = false;
  std::weak_ptr<UIScrollViewDelegate> delegate_;

  // The touch being followed or watched: where it went down.
  CGPoint touchStart_;
  CGPoint offsetAtTouch_;
  bool touchMayTap_ = false;
  Foundation::MonoTime lastMoveTime_{};
  CGPoint velocity_;  // points per second, of the content offset
  // Settling.
  std::shared_ptr<Foundation::NSTimer> settleTimer_;
  Foundation::MonoTime lastStepTime_{};
  std::optional<CGPoint> pageTarget_;
  std::uint64_t settleGeneration_ = 0;
};

}  // namespace UIKit
