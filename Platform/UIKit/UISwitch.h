#pragma once
// Stands in for the platform's on/off switch: a fixed-size 94 x 27 control
// that flips on a tap (touch up inside) and then sends value changed.
// Setting the value in code sends nothing. Main thread only.

#include "Platform/UIKit/UIControl.h"

namespace UIKit {

class UISwitch : public UIControl {
 public:
  static constexpr CGSize kSize{94, 27};

  // Keeps the frame's origin; the size is always kSize.
  explicit UISwitch(ViewKey key, const CGRect& frame = {});

  bool On() const noexcept { return on_; }
  void SetOn(bool on, bool animated = false);
  // A drag that begins on the switch stays its own, as a person expects of
  // a thumb that slides (here only a tap flips it).
  bool TracksDrags() const noexcept override { return true; }

  void SetFrame(const CGRect& frame) override;
  CGSize SizeThatFits(CGSize) const override { return kSize; }
  void DrawRect(const CGRect& rect) override;

 protected:
  void EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;
  void StateChanged() override { SetNeedsDisplay(); }

 private:
  bool on_ = false;
};

}  // namespace UIKit
