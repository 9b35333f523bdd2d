/*
 * Moves the content by setting the bounds origin, with ApplyOffset as the one place that changes
 * it and notifies the subclass and the delegate. A touch goes TouchesBegan, then StartTracking,
 * then TouchesMoved, which begins a drag past the threshold and keeps a smoothed velocity, then
 * TouchesEnded or TouchesCancelled, which lead to EndDrag or to the tracking hooks. Settling goes
 * BeginDecelerating, then StartSettling, which either queues one landing on the main run loop
 * (headless) or runs a repeating timer of SettleStep ticks until at rest. StopSettling ends either
 * kind. settleGeneration_ rises on every start and stop, so a landing queued earlier finds a newer
 * number and does nothing.
 */
#include "Platform/UIKit/UIScrollView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UITouch.h"

namespace UIKit {
namespace {

using namespace std::chrono_literals;

// Timer period for SettleStep, about 60 ticks a second.
constexpr auto kSettleInterval = 16ms;
// Finger speeds (points per second) below this end a drag without momentum.
constexpr CGFloat kFlickSpeed = 50;
// Momentum left after one millisecond of gliding.
constexpr double kDecelerationPerMillisecond = 0.998;
// How fast the content closes on an edge or a page (per second).
constexpr double kSpringRate = 12;
// A spring within half a point of its target snaps onto it.
constexpr CGFloat kRestDistance = 0.5;
// Momentum below 10 points per second stops.
constexpr CGFloat kRestSpeed = 10;

// Floating seconds, e.g. 16ms gives 0.016.
double Seconds(Foundation::Duration duration) { return std::chrono::duration<double>(duration).count(); }

// When low exceeds high the outer max wins and low is returned.
CGFloat Clamp(CGFloat value, CGFloat low, CGFloat high) { return std::max(low, std::min(value, high)); }

// Past an edge the content follows the finger at half the distance.
CGFloat Resist(CGFloat target, CGFloat low, CGFloat high, bool bounces) {
  // E.g. low 0, high 500, target 540 gives 520 with bounces, 500 without.
  if (target < low) return bounces ? low - (low - target) / 2 : low;
  if (target > high) return bounces ? high + (target - high) / 2 : high;
  return target;
}

}  // namespace

// Clipping keeps content outside the visible area from showing.
UIScrollView::UIScrollView(ViewKey key, const CGRect& frame) : UIView(key, frame) { SetClipsToBounds(true); }

UIScrollView::~UIScrollView() {
  // Stops further SettleStep ticks; the timer's callback also holds only a weak pointer.
  if (settleTimer_) settleTimer_->Invalidate();
}

void UIScrollView::SetContentSize(CGSize size) {
  Foundation::AssertMainThread();
  contentSize_ = size;
}

// E.g. a top inset of 64 lets the offset go to -64.
CGPoint UIScrollView::MinimumContentOffset() const noexcept { return {-contentInset_.Left, -contentInset_.Top}; }

// The max keeps the maximum from going below the minimum. E.g. content height 1000 in a 460-point
// view gives 540; content 300 gives 300 - 460 = -160, raised to -top inset (0 with no inset).
CGPoint UIScrollView::MaximumContentOffset() const noexcept {
  const CGSize size = Bounds().Size;
  return {std::max(contentSize_.Width + contentInset_.Right - size.Width, -contentInset_.Left),
          std::max(contentSize_.Height + contentInset_.Bottom - size.Height, -contentInset_.Top)};
}

bool UIScrollView::ScrollsHorizontally() const noexcept {
  // E.g. content 320 wide with no insets in a 320-wide view does not scroll sideways unless the
  // always-bounce flag is set.
  return alwaysBounceHorizontal_ || contentSize_.Width + contentInset_.Left + contentInset_.Right > Bounds().Width();
}

bool UIScrollView::ScrollsVertically() const noexcept {
  return alwaysBounceVertical_ || contentSize_.Height + contentInset_.Top + contentInset_.Bottom > Bounds().Height();
}

void UIScrollView::ApplyOffset(CGPoint offset) {
  // An unchanged offset produces no DidScroll.
  if (offset == ContentOffset()) return;
  // Keeps this view alive through the delegate call, which may drop its other owners.
  const std::shared_ptr<UIView> keep = SharedView();
  SetBounds({offset, Bounds().Size});
  ContentOffsetChanged();
  if (auto delegate = LiveDelegate()) delegate->DidScroll(*this);
}

bool UIScrollView::ScrollBy(CGPoint delta) {
  // E.g. delta (0, -30) on a view that scrolls only sideways moves nothing.
  const bool along = (delta.X != 0 && ScrollsHorizontally()) || (delta.Y != 0 && ScrollsVertically());
  if (!scrollEnabled_ || pagingEnabled_ || tracking_ || !along) return false;
  // Reports DidEndDecelerating first if the view was settling.
  StopSettling(true);
  const CGPoint low = MinimumContentOffset(), high = MaximumContentOffset();
  const CGPoint offset = ContentOffset();
  // Clamped rather than resisted, and an axis that does not scroll keeps its offset even when
  // delta moves along it.
  ApplyOffset({ScrollsHorizontally() ? Clamp(offset.X + delta.X, low.X, high.X) : offset.X,
               ScrollsVertically() ? Clamp(offset.Y + delta.Y, low.Y, high.Y) : offset.Y});
  return true;
}

bool UIScrollView::ScrollWheel(CGPoint, CGPoint delta) { return ScrollBy(delta); }

void UIScrollView::SetContentOffset(CGPoint offset, bool animated) {
  Foundation::AssertMainThread();
  ApplyOffset(offset);
  if (!animated) return;
  std::weak_ptr<UIView> weak = SharedView();
  // The weak pointer lets the queued report do nothing if the view is gone by then.
  Foundation::NSRunLoop::Main().InvokeAsync([weak] {
    auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
    if (!self) return;
    if (auto delegate = self->LiveDelegate()) delegate->DidEndScrollingAnimation(*self);
  });
}

void UIScrollView::ScrollRectToVisible(const CGRect& rect, bool animated) {
  Foundation::AssertMainThread();
  const CGRect visible = Bounds();
  CGPoint offset = visible.Origin;
  // Bottom edge first, then top, so a rect taller than the view shows its top. E.g. view height
  // 460 at offset 0: a rect at y 600, height 100, gives 700 - 460 = 240; a rect at y 100, height
  // 600, first gives 240, then 100.
  if (rect.MaxY() > visible.MaxY()) offset.Y = rect.MaxY() - visible.Height();
  if (rect.MinY() < offset.Y) offset.Y = rect.MinY();
  if (rect.MaxX() > visible.MaxX()) offset.X = rect.MaxX() - visible.Width();
  if (rect.MinX() < offset.X) offset.X = rect.MinX();
  const CGPoint low = MinimumContentOffset(), high = MaximumContentOffset();
  // Clamped so a rect near the end of the content does not scroll past it.
  SetContentOffset({Clamp(offset.X, low.X, high.X), Clamp(offset.Y, low.Y, high.Y)}, animated);
}

CGPoint UIScrollView::VisiblePoint(const UITouch& touch) const {
  const CGPoint inView = touch.LocationInView(this);
  // Subtracting the bounds origin makes the point independent of the scrolling, so moving the
  // content under a still finger does not count as finger movement.
  return {inView.X - Bounds().X(), inView.Y - Bounds().Y()};
}

CGPoint UIScrollView::DraggedOffset(CGPoint moved) const {
  const CGPoint low = MinimumContentOffset(), high = MaximumContentOffset();
  CGPoint offset = ContentOffset();
  // E.g. down at offset 200, finger moved 30 points down (moved.Y 30) gives 170.
  if (ScrollsHorizontally()) offset.X = Resist(offsetAtTouch_.X - moved.X, low.X, high.X, bounces_);
  if (ScrollsVertically()) offset.Y = Resist(offsetAtTouch_.Y - moved.Y, low.Y, high.Y, bounces_);
  return offset;
}

CGPoint UIScrollView::RestingOffset(CGPoint offset, CGPoint velocity) const {
  const CGPoint low = MinimumContentOffset(), high = MaximumContentOffset();
  if (pagingEnabled_) {
    const CGSize page = Bounds().Size;
    const auto onPage = [](CGFloat value, CGFloat size, CGFloat speed) {
      // A zero or negative page size leaves that axis unpaged.
      if (size <= 0) return value;
      double index = value / size;
      // A flick goes on to the next page in its direction.
      index = speed > kFlickSpeed ? std::ceil(index) : speed < -kFlickSpeed ? std::floor(index) : std::round(index);
      return static_cast<CGFloat>(index * size);
    };
    offset = {onPage(offset.X, page.Width, velocity.X), onPage(offset.Y, page.Height, velocity.Y)};
  }
  return {Clamp(offset.X, low.X, high.X), Clamp(offset.Y, low.Y, high.Y)};
}

bool UIScrollView::PassesDragThreshold(CGPoint moved) const noexcept {
  // Only axes the view scrolls count, and a disabled view never drags.
  return scrollEnabled_ && ((ScrollsHorizontally() && std::abs(moved.X) > kDragThreshold) ||
                            (ScrollsVertically() && std::abs(moved.Y) > kDragThreshold));
}

CGPoint UIScrollView::MovedSinceDown(const UITouch& touch) const {
  const CGPoint point = VisiblePoint(touch);
  return {point.X - touchStart_.X, point.Y - touchStart_.Y};
}

void UIScrollView::WatchTouch(const UITouch& touch) {
  // Does not move touchStart_ while the view follows a touch of its own.
  if (!tracking_) touchStart_ = VisiblePoint(touch);
}

bool UIScrollView::WouldDrag(const UITouch& touch) const {
  return !tracking_ && PassesDragThreshold(MovedSinceDown(touch));
}

void UIScrollView::AdoptTouch(const UITouchSet& touches, const UIEvent* event) {
  if (tracking_ || touches.empty()) return;
  const std::shared_ptr<UIView> keep = SharedView();
  if (decelerating_) StopSettling(true);
  // Never a tap. Because touchStart_ is where WatchTouch noted the touch, the move below shifts
  // the content by the whole distance the finger has gone since then.
  StartTracking(false);
  TouchesMoved(touches, event);
}

void UIScrollView::StartTracking(bool mayTap) {
  tracking_ = true;
  dragging_ = false;
  offsetAtTouch_ = ContentOffset();
  lastMoveTime_ = Foundation::CurrentClock().Now();
  velocity_ = {};
  touchMayTap_ = mayTap;
}

void UIScrollView::TouchesBegan(const UITouchSet& touches, const UIEvent*) {
  if (tracking_ || touches.empty()) return;
  const std::shared_ptr<UIView> keep = SharedView();
  // Read before StopSettling clears it.
  const bool stoppedSettling = decelerating_;
  if (decelerating_) StopSettling(true);
  touchStart_ = VisiblePoint(*touches.front());
  // A touch that stops the content is not a tap on what lies under it.
  StartTracking(!stoppedSettling);
  // The point here includes the offset (view coordinates), unlike touchStart_.
  if (touchMayTap_) TrackingBegan(touches.front()->LocationInView(this));
}

void UIScrollView::TouchesMoved(const UITouchSet& touches, const UIEvent*) {
  if (!tracking_ || touches.empty()) return;
  const std::shared_ptr<UIView> keep = SharedView();
  const CGPoint moved = MovedSinceDown(*touches.front());
  if (!dragging_) {
    // Below the threshold nothing moves, and the touch may still be a tap.
    if (!PassesDragThreshold(moved)) return;
    dragging_ = true;
    if (touchMayTap_) TrackingCancelled();
    if (auto delegate = LiveDelegate()) delegate->WillBeginDragging(*this);
  }
  const Foundation::MonoTime now = Foundation::CurrentClock().Now();
  // Seconds since the previous move, or since StartTracking for the first one.
  const double dt = Seconds(now - lastMoveTime_);
  const CGPoint before = ContentOffset();
  ApplyOffset(DraggedOffset(moved));
  // Skipped when no time has passed, which avoids dividing by zero.
  if (dt > 0) {
    const CGPoint after = ContentOffset();
    // Measured from the offset actually applied, so resistance past an edge slows it too.
    const CGPoint sample{(after.X - before.X) / dt, (after.Y - before.Y) / dt};
    // 80% new sample, 20% old. E.g. 8 points in 0.016 s gives 500; with 300 before, 460.
    velocity_ = {0.8 * sample.X + 0.2 * velocity_.X, 0.8 * sample.Y + 0.2 * velocity_.Y};
  }
  lastMoveTime_ = now;
}

void UIScrollView::TouchesEnded(const UITouchSet& touches, const UIEvent*) {
  if (!tracking_) return;
  const std::shared_ptr<UIView> keep = SharedView();
  // Cleared first, so Tracking() is false inside the hooks and delegate calls.
  tracking_ = false;
  if (dragging_) {
    EndDrag(false);
    return;
  }
  // With no touch the start point is used, which counts as no movement.
  const CGPoint point = touches.empty() ? touchStart_ : VisiblePoint(*touches.front());
  if (!touchMayTap_) {
    SettleFromWhereStopped();
    return;
  }
  // Within 10 points on both axes is a tap; the point is turned back into view coordinates by
  // adding the bounds origin.
  if (std::abs(point.X - touchStart_.X) <= kDragThreshold && std::abs(point.Y - touchStart_.Y) <= kDragThreshold) {
    TrackingEndedAsTap({point.X + Bounds().X(), point.Y + Bounds().Y()});
  } else {
    // Also reached by a touch that moved more than 10 points only along an axis the view does not
    // scroll, since that never began a drag.
    TrackingCancelled();
  }
}

void UIScrollView::TouchesCancelled(const UITouchSet&, const UIEvent*) {
  if (!tracking_) return;
  const std::shared_ptr<UIView> keep = SharedView();
  tracking_ = false;
  if (dragging_) {
    // A cancelled drag keeps no momentum.
    EndDrag(true);
  } else if (touchMayTap_) {
    TrackingCancelled();
  } else {
    SettleFromWhereStopped();
  }
}

void UIScrollView::SettleFromWhereStopped() {
  const CGPoint offset = ContentOffset();
  // Zero velocity, so with paging the nearest page is chosen; an offset already resting starts
  // nothing.
  if (RestingOffset(offset, {}) != offset) BeginDecelerating({});
}

void UIScrollView::BeginDecelerating(CGPoint velocity) {
  decelerating_ = true;
  if (auto delegate = LiveDelegate()) delegate->WillBeginDecelerating(*this);
  StartSettling(velocity);
}

void UIScrollView::EndDrag(bool cancelled) {
  dragging_ = false;
  // A finger that rested before lifting leaves no momentum.
  const double sinceMove = Seconds(Foundation::CurrentClock().Now() - lastMoveTime_);
  // A finger still for more than 0.1 s before lifting leaves no momentum.
  const CGPoint velocity = cancelled || sinceMove > 0.1 ? CGPoint() : velocity_;
  const CGPoint offset = ContentOffset();
  // E.g. velocity (30, 40) has speed 50, which is not above kFlickSpeed, so it carries no
  // momentum.
  const bool moving = UIView::AnimationsInterpolate() && std::hypot(velocity.X, velocity.Y) > kFlickSpeed;
  // Also true past an edge or between pages, even with no momentum.
  const bool willDecelerate = RestingOffset(offset, velocity) != offset || moving;
  if (auto delegate = LiveDelegate()) delegate->DidEndDragging(*this, willDecelerate);
  if (willDecelerate) BeginDecelerating(velocity);
}

void UIScrollView::StartSettling(CGPoint velocity) {
  // Any later start or stop changes settleGeneration_, leaving this number stale.
  const std::uint64_t generation = ++settleGeneration_;
  std::weak_ptr<UIView> weak = SharedView();
  if (!UIView::AnimationsInterpolate()) {
    // Headless: land at once, after the caller's turn (the drag's end may
    // still change the insets).
    Foundation::NSRunLoop::Main().InvokeAsync([weak, generation] {
      auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
      if (!self || self->settleGeneration_ != generation || !self->decelerating_) return;
      // Zero velocity, so paging lands on the nearest page.
      self->ApplyOffset(self->RestingOffset(self->ContentOffset(), {}));
      self->StopSettling(true);
    });
    return;
  }
  velocity_ = velocity;
  pageTarget_.reset();
  // Fixed once from the release velocity; SettleStep springs toward this page instead of gliding.
  if (pagingEnabled_) pageTarget_ = RestingOffset(ContentOffset(), velocity);
  lastStepTime_ = Foundation::CurrentClock().Now();
  // The weak capture keeps the timer from holding the view alive.
  settleTimer_ = Foundation::NSTimer::ScheduledTimer(kSettleInterval, true, [weak] {
    if (auto self = std::static_pointer_cast<UIScrollView>(weak.lock())) self->SettleStep();
  });
}

void UIScrollView::SettleStep() {
  const Foundation::MonoTime now = Foundation::CurrentClock().Now();
  // Capped at 0.1 s so a late tick does not jump far.
  const double dt = std::min(Seconds(now - lastStepTime_), 0.1);
  lastStepTime_ = now;
  // Share of the remaining distance closed this tick: 0.016 s x 12 gives about 19%; capped at the
  // whole.
  const double pull = std::min(1.0, dt * kSpringRate);
  const CGPoint low = MinimumContentOffset(), high = MaximumContentOffset();
  CGPoint offset = ContentOffset();
  bool resting = true;
  const auto axis = [&](CGFloat& value, CGFloat& speed, CGFloat lowEdge, CGFloat highEdge,
                        std::optional<CGFloat> target) {
    // With no page target an offset past an edge springs to the nearer edge and loses its
    // momentum.
    if (!target && (value < lowEdge || value > highEdge)) target = Clamp(value, lowEdge, highEdge);
    if (target) {
      speed = 0;
      value += (*target - value) * pull;
      if (std::abs(*target - value) < kRestDistance) {
        value = *target;
      } else {
        resting = false;
      }
      return;
    }
    value += speed * dt;
    // Decays 0.998 per millisecond: one 16 ms tick keeps about 0.968 of the speed.
    speed *= std::pow(kDecelerationPerMillisecond, dt * 1000);
    // Without bounces the glide stops dead at the edge.
    if ((value < lowEdge || value > highEdge) && !bounces_) {
      value = Clamp(value, lowEdge, highEdge);
      speed = 0;
    }
    if (std::abs(speed) < kRestSpeed) speed = 0;
    // A stopped axis still past an edge is not resting, so the next tick springs it back.
    if (speed != 0 || value < lowEdge || value > highEdge) resting = false;
  };
  axis(offset.X, velocity_.X, low.X, high.X, pageTarget_ ? std::optional(pageTarget_->X) : std::nullopt);
  axis(offset.Y, velocity_.Y, low.Y, high.Y, pageTarget_ ? std::optional(pageTarget_->Y) : std::nullopt);
  // ApplyOffset's delegate call may drop other owners, and StopSettling follows it.
  const std::shared_ptr<UIView> keep = SharedView();
  ApplyOffset(offset);
  if (resting) StopSettling(true);
}

void UIScrollView::StopSettling(bool report) {
  // Raised even when not settling, so a queued headless landing is voided.
  ++settleGeneration_;
  if (settleTimer_) {
    settleTimer_->Invalidate();
    settleTimer_.reset();
  }
  // DidEndDecelerating only when a settle was actually running.
  if (!decelerating_) return;
  decelerating_ = false;
  if (report) {
    if (auto delegate = LiveDelegate()) delegate->DidEndDecelerating(*this);
  }
}

// The animated flag is unused; without a delegate view nothing changes.
void UIScrollView::SetZoomScale(CGFloat scale, bool) {
  const auto delegate = LiveDelegate();
  const std::shared_ptr<UIView> view = delegate ? delegate->ViewForZooming(*this) : nullptr;
  if (!view) return;
  // The upper bound is never below the minimum. E.g. minimum 1, maximum 0.5: any scale becomes 1.
  scale = Clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  zooming_ = true;
  delegate->WillBeginZooming(*this, view.get());
  const CGSize size = view->Bounds().Size;
  view->SetTransform(CGAffineTransform::MakeScale(scale, scale));
  // Centering on half the scaled size puts the scaled view's top-left at the content origin. E.g.
  // 200 x 100 at scale 2: center (200, 100), content 400 x 200.
  view->SetCenter({size.Width * scale / 2, size.Height * scale / 2});
  SetContentSize({size.Width * scale, size.Height * scale});
  zoomScale_ = scale;
  // A smaller content leaves the offset inside its new range.
  const CGPoint offset = ContentOffset(), low = MinimumContentOffset(), high = MaximumContentOffset();
  const CGPoint kept{Clamp(offset.X, low.X, high.X), Clamp(offset.Y, low.Y, high.Y)};
  if (kept.X != offset.X || kept.Y != offset.Y) ApplyOffset(kept);
  delegate->DidZoom(*this);
  // Cleared before DidEndZooming, so Zooming() is false inside it.
  zooming_ = false;
  delegate->DidEndZooming(*this, view.get(), scale);
}

}  // namespace UIKit
