#pragma once
// Stands in for the platform's slider: a value between a minimum and a
// maximum (0 and 1 by default) shown as a thumb on a track. A touch anywhere
// on the slider moves the thumb under it and keeps following the finger;
// while it moves the slider sends value changed (continuously by default,
// else once when the touch lifts). Setting the value in code clamps it and
// sends nothing. Main thread only.

#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UISliderDrawing.h"

namespace UIKit {

class UISlider : public UIControl {
 public:
  static constexpr CGFloat kThumbSize = 23;

  explicit UISlider(ViewKey key, const CGRect& frame = {});

  bool TracksDrags() const noexcept override { return true; }

  float Value() const noexcept { return value_; }
  void SetValue(float value, bool animated = false);
  float MinValue() const noexcept { return minimum_; }
  void SetMinValue(float minimum);
  float MaxValue() const noexcept { return maximum_; }
  void SetMaxValue(float maximum);
  bool Continuous() const noexcept { return continuous_; }
  void SetContinuous(bool continuous) noexcept { continuous_ = continuous; }

  // Where the thumb sits for the current value, in the slider's bounds.
  CGRect ThumbRect() const;
  // The value a touch at x (bounds coordinates) selects.
  float ValueAt(CGFloat x) const;

  CGSize SizeThatFits(CGSize size) const override;
  void DrawRect(const CGRect& rect) override;

 protected:
  bool BeginTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  bool ContinueTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  void EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;
  void StateChanged() override { SetNeedsDisplay(); }

 private:
  void TrackTo(const UITouch& touch);

  float value_ = 0;
  float minimum_ = 0;
  float maximum_ = 1;
  bool continuous_ = true;
  bool movedWhileTracking_ = false;
  UISliderDrawing drawing_;
};

}  // namespace UIKit
