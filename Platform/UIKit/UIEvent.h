#pragma once
// Stands in for the platform's event: touches, or a remote-control command
// (the media keys, the lock screen, a headset) with its subtype.

#include <memory>

#include "Platform/UIKit/UITouch.h"

namespace UIKit {

enum class UIEventType { Touches = 0, Motion = 1, RemoteControl = 2 };

enum class UIEventSubtype {
  None = 0,
  MotionShake = 1,
  RemoteControlPlay = 100,
  RemoteControlPause = 101,
  RemoteControlStop = 102,
  RemoteControlTogglePlayPause = 103,
  RemoteControlNextTrack = 104,
  RemoteControlPreviousTrack = 105,
  RemoteControlBeginSeekingBackward = 106,
  RemoteControlEndSeekingBackward = 107,
  RemoteControlBeginSeekingForward = 108,
  RemoteControlEndSeekingForward = 109,
};

class UIEvent {
 public:
  UIEvent(UIEventType type, UIEventSubtype subtype, double timestamp, UITouchSet touches = {})
      : type_(type), subtype_(subtype), timestamp_(timestamp), touches_(std::move(touches)) {}

  UIEventType Type() const noexcept { return type_; }
  UIEventSubtype Subtype() const noexcept { return subtype_; }
  double Timestamp() const noexcept { return timestamp_; }
  const UITouchSet& AllTouches() const noexcept { return touches_; }
  // The touches that began in `view`.
  UITouchSet TouchesForView(const UIView* view) const;

 private:
  UIEventType type_;
  UIEventSubtype subtype_;
  double timestamp_;
  UITouchSet touches_;
};

}  // namespace UIKit
