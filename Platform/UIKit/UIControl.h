#pragma once
// Stands in for the platform's control: a view that tracks a touch and
// sends actions to the targets registered for each kind of control event.
//
// A touch that begins in an enabled control: BeginTrackingWithTouch, then
// touch down (and touch down repeat for a second tap). While it moves:
// drag inside or outside, and drag enter or exit when it crosses the edge,
// with ContinueTrackingWithTouch; "inside" means within the bounds. When it
// lifts: EndTrackingWithTouch, then touch up inside or outside. The control
// is highlighted while the touch is inside. A cancelled touch sends touch
// cancel, with CancelTrackingWithEvent instead of EndTrackingWithTouch, and
// so does a touch whose control can no longer act while it is down: the
// control disabled (at once here), or hidden, under a hidden view, closed
// to user interaction or out of its window (the window cancels the touch at
// its next move or the lift). A cancelled touch never acts. Touches do not
// travel further up the responder chain.
//
// In a scroll view (a list's row, say), a touch on a control that does not
// follow drags itself (TracksDrags false: buttons, text fields, page
// controls) becomes the scroll view's once it moves past the scroll view's
// drag threshold: the control hears the touch cancelled and the content
// scrolls (see UIWindow). A control whose own behaviour is a drag keeps it.
//
// Main thread only.

#include <functional>
#include <map>

#include "Platform/UIKit/UIView.h"

namespace UIKit {

enum UIControlEvents : unsigned {
  UIControlEventTouchDown = 1u << 0,
  UIControlEventTouchDownRepeat = 1u << 1,
  UIControlEventTouchDragInside = 1u << 2,
  UIControlEventTouchDragOutside = 1u << 3,
  UIControlEventTouchDragEnter = 1u << 4,
  UIControlEventTouchDragExit = 1u << 5,
  UIControlEventTouchUpInside = 1u << 6,
  UIControlEventTouchUpOutside = 1u << 7,
  UIControlEventTouchCancel = 1u << 8,
  UIControlEventValueChanged = 1u << 12,
  UIControlEventEditingDidBegin = 1u << 16,
  UIControlEventEditingChanged = 1u << 17,
  UIControlEventEditingDidEnd = 1u << 18,
  UIControlEventEditingDidEndOnExit = 1u << 19,
  UIControlEventAllTouchEvents = 0x00000FFFu,
  UIControlEventAllEditingEvents = 0x000F0000u,
  UIControlEventAllEvents = 0xFFFFFFFFu,
};

enum UIControlState : unsigned {
  UIControlStateNormal = 0,
  UIControlStateHighlighted = 1u << 0,
  UIControlStateDisabled = 1u << 1,
  UIControlStateSelected = 1u << 2,
};

enum class UIControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };
enum class UIControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };

class UIControl : public UIView {
 public:
  using Action = std::function<void(UIControl& sender)>;

  explicit UIControl(ViewKey key, const CGRect& frame = {});

  // Runs `action` for every event in `events`; returns a token for
  // RemoveTarget. Actions run in the order they were added.
  int AddTarget(unsigned events, Action action);
  void RemoveTarget(int token);
  // Whether any action is registered for one of `events`.
  bool HasTargetsFor(unsigned events) const;
  void SendActionsForControlEvents(unsigned events);

  bool Enabled() const noexcept { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool Selected() const noexcept { return selected_; }
  virtual void SetSelected(bool selected);
  bool Highlighted() const noexcept { return highlighted_; }
  virtual void SetHighlighted(bool highlighted);
  unsigned State() const noexcept;
  bool Tracking() const noexcept { return tracking_; }
  bool TouchInside() const noexcept { return touchInside_; }

  UIControlContentVerticalAlignment ContentVerticalAlignment() const noexcept { return verticalAlignment_; }
  void SetContentVerticalAlignment(UIControlContentVerticalAlignment alignment);
  UIControlContentHorizontalAlignment ContentHorizontalAlignment() const noexcept { return horizontalAlignment_; }
  void SetContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);

  // Whether the control's own behaviour follows the finger as it drags
  // (a slider's thumb), so an enclosing scroll view leaves its touches alone.
  virtual bool TracksDrags() const noexcept { return false; }

  // Tracking hooks; the defaults continue tracking and do nothing else.
  // CancelTrackingWithEvent may get a null event (the control was disabled).
  virtual bool BeginTrackingWithTouch(const UITouch& touch, const UIEvent* event);
  virtual bool ContinueTrackingWithTouch(const UITouch& touch, const UIEvent* event);
  virtual void EndTrackingWithTouch(const UITouch* touch, const UIEvent* event);
  virtual void CancelTrackingWithEvent(const UIEvent* event);

  void TouchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesCancelled(const UITouchSet& touches, const UIEvent* event) override;

 protected:
  // Called when enabled, selected or highlighted change.
  virtual void StateChanged() {}

 private:
  // Ends the tracked touch as cancelled: the hook, no highlight, touch cancel.
  void CancelTracking(const UIEvent* event);

  struct Target {
    unsigned events;
    Action action;
  };

  std::map<int, Target> targets_;
  int nextToken_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;     // a touch is being followed
  bool trackingHooks_ = false;  // the tracking hooks asked to continue
  bool touchInside_ = false;
  UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::Center;
  UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::Center;
};

}  // namespace UIKit
