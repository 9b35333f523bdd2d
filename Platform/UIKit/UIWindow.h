#pragma once
// Stands in for the platform's window: the root view of a view tree, which
// holds the tree's first responder, delivers touch events to the views they
// began in, and lays out its tree after the main queue's current work.
//
// A window starts hidden; MakeKeyAndVisible makes it the key window (the
// one that gets keyboard input) and then shows it. Every live window is
// listed in creation order. The controllers owning its direct subviews
// (UIViewOwner) hear when it is shown or hidden and when it changes size.
// Main thread only.

#include <memory>
#include <vector>

#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UIWindow : public UIView {
 public:
  // Over the main screen's bounds by default.
  UIWindow(ViewKey key);
  explicit UIWindow(ViewKey key, const CGRect& frame);
  ~UIWindow() override;

  void MakeKeyAndVisible();
  void MakeKeyWindow();
  bool IsKeyWindow() const noexcept;
  // The key window, or nullptr.
  static UIWindow* KeyWindow() noexcept;
  // Every live window, oldest first.
  static std::vector<UIWindow*> Windows();

  // The tree's first responder, or null.
  std::shared_ptr<UIResponder> FirstResponder() const { return firstResponder_.lock(); }

  // Delivers a touch event: a touch that begins is given the view hit at its
  // location; each touch then goes to its view's Touches... handler. A view
  // that, while the finger is down, has left this window, is hidden or under
  // a hidden view, or has lost user interaction (itself or a view above it)
  // hears touchesCancelled once instead, and nothing more of that touch; so
  // does each view that held it when the touch began, is still in this
  // window and is no longer reached by the cancel's forwarding up the view's
  // responder chain (the view left the window or has gone). A view there
  // may so hear the cancel of a touch it let pass on; it ignores a touch it
  // does not track. A touch that drags a scroll view is not cancelled for
  // it when its view leaves the window (the row it began on scrolled out of
  // sight, the list reloaded): the views between hear the cancel and the
  // touch goes on to the scroll view.
  // A touch on a control inside a scroll view that does not follow drags
  // itself goes to the scroll view once it moves past the drag threshold
  // (the control hears it cancelled), and drags the content from there.
  virtual void SendEvent(const UIEvent& event);

  // Queues one layout pass of every window on the main queue (at most one
  // queued at a time).
  static void ScheduleLayout();
  // Lays out every window's marked views now.
  static void LayoutAllWindows();

  // The application, after the window.
  UIResponder* NextResponder() const override;

  void SetHidden(bool hidden) override;

 protected:
  void BoundsSizeChanged(CGSize oldSize) override;
  virtual void BecomeKeyWindow() {}
  virtual void ResignKeyWindow() {}

 private:
  friend class UIResponder;
  friend class UIView;

  // Takes a touch that is down from the view it is with: that view hears
  // touchesCancelled, once, and the touch's later events go to `next` (or,
  // when null, to nobody); the views that held it at the start, below
  // `next`, still in this window and not reached by that cancel hear it too.
  void WithdrawTouch(const std::shared_ptr<UITouch>& touch, const UIEvent& event,
                     const std::shared_ptr<UIView>& next = nullptr);

  // A view leaving this window takes the first responder with it.
  void DropFirstResponderIfIn(const UIView* subtree);

  std::weak_ptr<UIResponder> firstResponder_;
};

}  // namespace UIKit
