#pragma once
// Stands in for the platform's responder: an object in the responder chain
// that may handle touches and remote-control events or pass them on, and
// may become the first responder of its window.
//
// First responder: each window has at most one. BecomeFirstResponder asks
// the current one to resign first; DidBecomeFirstResponder and
// DidResignFirstResponder run exactly once per real change (never when a
// responder that already is first asks again). A responder that is not in a
// window cannot become first responder.
//
// Responders live in std::shared_ptr (views, controllers, the application).
// Main thread only.

#include <memory>
#include <string_view>

#include "Platform/UIKit/UIEvent.h"

namespace UIKit {

class UIWindow;

class UIResponder : public std::enable_shared_from_this<UIResponder> {
 public:
  virtual ~UIResponder();

  // The next responder in the chain (a view's controller or superview, a
  // window's application), or nullptr at the end.
  virtual UIResponder* NextResponder() const { return nullptr; }

  virtual bool CanBecomeFirstResponder() const { return false; }
  virtual bool CanResignFirstResponder() const { return true; }
  virtual bool BecomeFirstResponder();
  // True also when this responder was not first responder.
  virtual bool ResignFirstResponder();
  bool IsFirstResponder() const;

  // Default: pass the touches to the next responder.
  virtual void TouchesBegan(const UITouchSet& touches, const UIEvent* event);
  virtual void TouchesMoved(const UITouchSet& touches, const UIEvent* event);
  virtual void TouchesEnded(const UITouchSet& touches, const UIEvent* event);
  virtual void TouchesCancelled(const UITouchSet& touches, const UIEvent* event);
  // Default: pass the event to the next responder.
  virtual void RemoteControlReceivedWithEvent(const UIEvent& event);

 protected:
  // The window whose first-responder slot this responder uses.
  virtual UIWindow* ResponderWindow() const { return nullptr; }
  virtual void DidBecomeFirstResponder() {}
  virtual void DidResignFirstResponder() {}

 private:
  friend class UIWindow;
};

// Text input for the first responder (text fields): the keyboard's side.
class UIKeyInput {
 public:
  virtual bool HasText() const = 0;
  virtual void InsertText(std::string_view text) = 0;  // "\n" is the return key
  virtual void DeleteBackward() = 0;

 protected:
  ~UIKeyInput() = default;
};

}  // namespace UIKit
