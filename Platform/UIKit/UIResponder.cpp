/*
 * Keeps each window's first responder as a weak reference in the window's firstResponder_ slot and
 * passes unhandled events up the chain. BecomeFirstResponder asks the current holder to resign
 * before taking the slot, and ResignFirstResponder empties it. The default touch and
 * remote-control handlers forward to NextResponder, and the event is dropped where that returns
 * nullptr.
 */
#include "Platform/UIKit/UIResponder.h"

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {

UIResponder::~UIResponder() = default;

bool UIResponder::IsFirstResponder() const {
  UIWindow* window = ResponderWindow();
  return window && window->FirstResponder().get() == this;
}

bool UIResponder::BecomeFirstResponder() {
  Foundation::AssertMainThread();
  if (!CanBecomeFirstResponder()) return false;
  UIWindow* window = ResponderWindow();
  if (!window) return false;
  const std::shared_ptr<UIResponder> current = window->FirstResponder();
  if (current.get() == this) return true;
  // A holder that refuses to resign keeps the slot, and this call fails.
  if (current && !current->ResignFirstResponder()) return false;
  window->firstResponder_ = weak_from_this();
  // Runs after the slot is set, so IsFirstResponder is already true inside the hook.
  DidBecomeFirstResponder();
  return true;
}

bool UIResponder::ResignFirstResponder() {
  Foundation::AssertMainThread();
  if (!IsFirstResponder()) return true;
  if (!CanResignFirstResponder()) return false;
  // Cleared before the hook, so IsFirstResponder is already false inside DidResignFirstResponder.
  ResponderWindow()->firstResponder_.reset();
  DidResignFirstResponder();
  return true;
}

void UIResponder::TouchesBegan(const UITouchSet& touches, const UIEvent* event) {
  if (UIResponder* next = NextResponder()) next->TouchesBegan(touches, event);
}

void UIResponder::TouchesMoved(const UITouchSet& touches, const UIEvent* event) {
  if (UIResponder* next = NextResponder()) next->TouchesMoved(touches, event);
}

void UIResponder::TouchesEnded(const UITouchSet& touches, const UIEvent* event) {
  if (UIResponder* next = NextResponder()) next->TouchesEnded(touches, event);
}

void UIResponder::TouchesCancelled(const UITouchSet& touches, const UIEvent* event) {
  if (UIResponder* next = NextResponder()) next->TouchesCancelled(touches, event);
}

void UIResponder::RemoteControlReceivedWithEvent(const UIEvent& event) {
  if (UIResponder* next = NextResponder()) next->RemoteControlReceivedWithEvent(event);
}

}  // namespace UIKit
