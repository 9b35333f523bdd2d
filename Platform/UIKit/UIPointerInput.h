#pragma once
// Turns a pointer (the mouse in the window backend, a test's finger in the
// test driver) into touch events: one touch from Down to Up or Cancel,
// with its tap count (a second Down within 0.35 s and 10 points of the
// last Up counts as the next tap), sent through the shared application.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {

class UIPointerInput {
 public:
  static constexpr double kMultiTapSeconds = 0.35;
  static constexpr CGFloat kMultiTapDistance = 10;

  // Points are in the window's coordinates. Down while a touch is active
  // ends the old touch first; Move, Up and Cancel without one do nothing.
  void Down(UIWindow& window, CGPoint point);
  void Move(CGPoint point);
  void Up(CGPoint point);
  void Cancel();
  bool Active() const noexcept { return touch_ != nullptr; }

 private:
  void Send(UITouchPhase phase, CGPoint point);

  std::shared_ptr<UITouch> touch_;
  std::weak_ptr<UIView> window_;
  double lastUpTime_ = -1;
  CGPoint lastUpPoint_;
  int lastTapCount_ = 0;
};

// The keyboard's side of text input: delivered to the key window's first
// responder when it takes text (UIKeyInput). Each returns whether a
// responder took it. Main thread only.
struct UIKeyboardInput {
  // Keys that are play controls while nobody is typing.
  enum class PlainKey { Space, Right, Left };

  static bool InsertText(std::string_view text);
  // Whether the key window's first responder takes text.
  static bool Typing();
  // While nobody is typing, Space, Right and Left act as the media keys
  // (toggle play/pause, next track, previous track): the shared application
  // gets the remote-control event. Returns whether it was sent.
  static bool PressPlainKey(PlainKey key);
  static bool Return() { return InsertText("\n"); }
  // Pastes `text` (the clipboard's) into the first responder, secure text
  // fields too, as one insertion with its control characters (line breaks
  // among them) left out, so that a paste never presses Return.
  static bool Paste(std::string_view text);
  // What may be copied from the first responder: the text of a text field
  // that is not secure or of a text view; none from anything else.
  static std::optional<std::string> CopyableText();
  static bool DeleteBackward();
};

}  // namespace UIKit
