/*
 * Feeds one pointer's touch through the shared application and routes keyboard text to the key
 * window's first responder. Down creates a UITouch, and each later phase updates that same object
 * before sending it in a one-touch event. Up records when and where the touch ended, so the next
 * Down can count taps. The keyboard functions look up the responder afresh on every call.
 */
#include "Platform/UIKit/UIPointerInput.h"

#include <cmath>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"

namespace UIKit {
namespace {

// Seconds since the shared clock's epoch as a double, used for touch and event timestamps.
double Now() {
  return std::chrono::duration<double>(Foundation::CurrentClock().Now().time_since_epoch()).count();
}

UIKeyInput* KeyResponder(std::shared_ptr<UIResponder>& holder) {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return nullptr;
  // The holder keeps the responder alive while the caller uses the raw UIKeyInput pointer taken
  // from it.
  holder = window->FirstResponder();
  return dynamic_cast<UIKeyInput*>(holder.get());
}

}  // namespace

void UIPointerInput::Send(UITouchPhase phase, CGPoint point) {
  touch_->Update(phase, point, Now());
  // Every phase reuses the same touch object, so receivers see one touch moving through its
  // phases.
  UIApplication::SharedApplication().SendEvent(UIEvent(UIEventType::Touches, UIEventSubtype::None, Now(), {touch_}));
}

void UIPointerInput::Down(UIWindow& window, CGPoint point) {
  Foundation::AssertMainThread();
  // Ends the old touch at its last location, which also records that as the last up for tap
  // counting.
  if (touch_) Up(touch_->LocationInView(nullptr));
  const double now = Now();
  // A lastUpTime_ of -1 means there is no tap to continue, as at start or after Cancel. For
  // example, an Up at 1.00 s and a Down at 1.20 s, 6 points away, counts as the next tap.
  const bool repeat = lastUpTime_ >= 0 && now - lastUpTime_ <= kMultiTapSeconds &&
                      std::hypot(point.X - lastUpPoint_.X, point.Y - lastUpPoint_.Y) <= kMultiTapDistance;
  const int taps = repeat ? lastTapCount_ + 1 : 1;
  // Only a weak reference is held, so a closed window ends the touch instead of being kept alive
  // by it.
  window_ = window.SharedView();
  touch_ = std::make_shared<UITouch>(&window, point, taps, now);
  Send(UITouchPhase::Began, point);
}

void UIPointerInput::Move(CGPoint point) {
  Foundation::AssertMainThread();
  if (!touch_) return;
  // Drops the touch without sending anything when its window is gone.
  if (window_.expired()) {
    touch_.reset();
    return;
  }
  Send(UITouchPhase::Moved, point);
}

void UIPointerInput::Up(CGPoint point) {
  Foundation::AssertMainThread();
  if (!touch_) return;
  const auto touch = touch_;
  if (!window_.expired()) Send(UITouchPhase::Ended, point);
  // The up is recorded even when the window is gone, so tap counting continues.
  lastUpTime_ = Now();
  lastUpPoint_ = point;
  lastTapCount_ = touch->TapCount();
  touch_.reset();
}

void UIPointerInput::Cancel() {
  Foundation::AssertMainThread();
  if (!touch_) return;
  if (!window_.expired()) Send(UITouchPhase::Cancelled, touch_->LocationInView(nullptr));
  touch_.reset();
  // Clearing the last up time makes a Down after a cancelled touch start again at one tap.
  lastUpTime_ = -1;
}

bool UIKeyboardInput::InsertText(std::string_view text) {
  std::shared_ptr<UIResponder> holder;
  UIKeyInput* input = KeyResponder(holder);
  if (!input) return false;
  input->InsertText(text);
  return true;
}

bool UIKeyboardInput::Paste(std::string_view text) {
  std::string typed;
  for (const char c : text) {
    // Keeps bytes from 0x20 up except DEL, so tabs and line breaks are dropped while UTF-8
    // multibyte bytes (all 0x80 and above) pass.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;
  }
  // A paste of only control characters inserts nothing but still reports whether a text responder
  // is present.
  if (typed.empty()) return Typing();
  return InsertText(typed);
}

std::optional<std::string> UIKeyboardInput::CopyableText() {
  std::shared_ptr<UIResponder> holder;
  if (!KeyResponder(holder)) return std::nullopt;
  if (const auto* field = dynamic_cast<const UITextField*>(holder.get())) {
    if (field->SecureTextEntry()) return std::nullopt;
    return field->Text();
  }
  if (const auto* view = dynamic_cast<const UITextView*>(holder.get())) return view->Text();
  return std::nullopt;
}

bool UIKeyboardInput::DeleteBackward() {
  std::shared_ptr<UIResponder> holder;
  UIKeyInput* input = KeyResponder(holder);
  if (!input) return false;
  input->DeleteBackward();
  return true;
}

bool UIKeyboardInput::Typing() {
  std::shared_ptr<UIResponder> holder;
  return KeyResponder(holder) != nullptr;
}

bool UIKeyboardInput::PressPlainKey(PlainKey key) {
  // While a responder takes text these keys are typing, so no remote-control event is sent.
  if (Typing()) return false;
  // Space, and any key other than Right or Left, maps to play/pause.
  UIEventSubtype subtype = UIEventSubtype::RemoteControlTogglePlayPause;
  if (key == PlainKey::Right) subtype = UIEventSubtype::RemoteControlNextTrack;
  if (key == PlainKey::Left) subtype = UIEventSubtype::RemoteControlPreviousTrack;
  UIApplication::SharedApplication().SendRemoteControlEvent(subtype);
  return true;
}

}  // namespace UIKit
