/*
 * Keeps a token-keyed map of targets, each an event mask and an action, and turns touch callbacks
 * into control events. TouchesBegan starts tracking and sends touch down, TouchesMoved sends drag
 * events and highlights by whether the touch is inside, and TouchesEnded or a cancel stops
 * tracking and sends touch up or touch cancel. The tracking hooks run only while trackingHooks_
 * holds: the begin hook sets it and the continue hook can clear it. Each touch path holds a shared
 * reference to the control while it calls out, since an action may drop its last other owner.
 */
#include "Platform/UIKit/UIControl.h"

#include <vector>

#include "Platform/Foundation/Contracts.h"

namespace UIKit {

UIControl::UIControl(ViewKey key, const CGRect& frame) : UIView(key, frame) {}

int UIControl::AddTarget(unsigned events, Action action) {
  Foundation::AssertMainThread();
  // Tokens start at 1 and only grow, so a removed token is never handed out again and the map's
  // ascending order is the order targets were added.
  const int token = nextToken_++;
  targets_[token] = {events, std::move(action)};
  return token;
}

void UIControl::RemoveTarget(int token) { targets_.erase(token); }

bool UIControl::HasTargetsFor(unsigned events) const {
  for (const auto& [token, target] : targets_) {
    // A target matches when its mask shares any bit with `events`; a target for
    // TouchUpInside|TouchUpOutside matches a query for TouchUpInside alone.
    if (target.events & events) return true;
  }
  return false;
}

void UIControl::SendActionsForControlEvents(unsigned events) {
  Foundation::AssertMainThread();
  // Copy first: an action may add or remove targets, or drop this control.
  std::vector<Action> actions;
  for (const auto& [token, target] : targets_) {
    // Targets with an empty action are skipped, since calling an empty std::function throws.
    if ((target.events & events) && target.action) actions.push_back(target.action);
  }
  // Keeps the control alive until every copied action has run.
  const auto self = SharedView();
  for (const Action& action : actions) action(*this);
}

void UIControl::SetEnabled(bool enabled) {
  Foundation::AssertMainThread();
  if (enabled == enabled_) return;
  enabled_ = enabled;
  StateChanged();
  // Disabling mid-touch ends the touch at once as cancelled, with a null event, so no touch up
  // follows for it.
  if (!enabled_ && tracking_) CancelTracking(nullptr);
}

void UIControl::SetSelected(bool selected) {
  Foundation::AssertMainThread();
  if (selected == selected_) return;
  selected_ = selected;
  StateChanged();
}

void UIControl::SetHighlighted(bool highlighted) {
  Foundation::AssertMainThread();
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  StateChanged();
}

unsigned UIControl::State() const noexcept {
  // Flags combine: a disabled, selected control reports Disabled|Selected, which is 6.
  unsigned state = UIControlStateNormal;
  if (highlighted_) state |= UIControlStateHighlighted;
  if (!enabled_) state |= UIControlStateDisabled;
  if (selected_) state |= UIControlStateSelected;
  return state;
}

void UIControl::SetContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
  verticalAlignment_ = alignment;
  SetNeedsLayout();
}

void UIControl::SetContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
  horizontalAlignment_ = alignment;
  SetNeedsLayout();
}

bool UIControl::BeginTrackingWithTouch(const UITouch&, const UIEvent*) { return true; }
bool UIControl::ContinueTrackingWithTouch(const UITouch&, const UIEvent*) { return true; }
void UIControl::EndTrackingWithTouch(const UITouch*, const UIEvent*) {}
void UIControl::CancelTrackingWithEvent(const UIEvent*) {}

void UIControl::TouchesBegan(const UITouchSet& touches, const UIEvent* event) {
  // A disabled control ignores new touches; only the first touch of the set is followed.
  if (!enabled_ || touches.empty()) return;
  const auto self = SharedView();
  const UITouch& touch = *touches.front();
  tracking_ = true;
  touchInside_ = true;
  SetHighlighted(true);
  trackingHooks_ = BeginTrackingWithTouch(touch, event);
  // A second tap sends touch down and touch down repeat in one call, so a target registered for
  // both runs once.
  SendActionsForControlEvents(UIControlEventTouchDown | (touch.TapCount() > 1 ? unsigned(UIControlEventTouchDownRepeat) : 0u));
}

void UIControl::CancelTracking(const UIEvent* event) {
  const auto self = SharedView();
  if (trackingHooks_) CancelTrackingWithEvent(event);
  // Both flags clear before touch cancel is sent, so an action reading Tracking() already sees the
  // touch ended.
  tracking_ = trackingHooks_ = false;
  SetHighlighted(false);
  SendActionsForControlEvents(UIControlEventTouchCancel);
}

void UIControl::TouchesMoved(const UITouchSet& touches, const UIEvent* event) {
  if (!tracking_ || touches.empty()) return;
  const auto self = SharedView();
  const UITouch& touch = *touches.front();
  const bool inside = PointInside(touch.LocationInView(this), event);
  unsigned events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
  // Crossing the edge adds enter or exit to the drag event; going from inside to outside sends
  // DragOutside|DragExit together.
  if (inside != touchInside_) events |= inside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
  touchInside_ = inside;
  SetHighlighted(inside);
  // Once the continue hook returns false, no hook runs again for this touch, not even end or
  // cancel.
  if (trackingHooks_) trackingHooks_ = ContinueTrackingWithTouch(touch, event);
  SendActionsForControlEvents(events);
}

void UIControl::TouchesEnded(const UITouchSet& touches, const UIEvent* event) {
  if (!tracking_ || touches.empty()) return;
  const auto self = SharedView();
  const UITouch& touch = *touches.front();
  // Inside or outside is judged at the lift point, not taken from the last move.
  touchInside_ = PointInside(touch.LocationInView(this), event);
  if (trackingHooks_) EndTrackingWithTouch(&touch, event);
  tracking_ = trackingHooks_ = false;
  SetHighlighted(false);
  SendActionsForControlEvents(touchInside_ ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::TouchesCancelled(const UITouchSet&, const UIEvent* event) {
  if (tracking_) CancelTracking(event);
}

}  // namespace UIKit
