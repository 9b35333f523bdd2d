/*
 * Keeps the slider's value inside its range and maps between the value and the thumb's place.
 * ThumbRect turns the value into a rect, and ValueAt turns a touch's x back into a value; both use
 * the same travel, which is the width less one thumb. Every tracking callback goes through
 * TrackTo, which sets the value via SetValue. SetValue clamps and redraws only the strip the thumb
 * swept. Value changed is sent on each move when continuous, otherwise once at lift if anything
 * moved.
 */
#include "Platform/UIKit/UISlider.h"

#include <algorithm>

#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {

UISlider::UISlider(ViewKey key, const CGRect& frame) : UIControl(key, frame) { SetBackgroundColor(nullptr); }

void UISlider::SetValue(float value, bool) {
  // When the maximum is below the minimum, the upper bound becomes the minimum, so clamp always
  // gets an ordered range: with min 5 and max 2, every value becomes 5.
  value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
  if (value == value_) return;
  // Taken before value_ changes, so the redraw covers the thumb's old place as well as its new
  // one.
  const CGRect before = ThumbRect();
  value_ = value;
  // Only the thumb and the track's split under its middle move: redraw
  // where the thumb was and where it is (strokes reach half a point out).
  SetNeedsDisplayInRect(before.Union(ThumbRect()).Inset(-1, -1));
}

void UISlider::SetMinValue(float minimum) {
  minimum_ = minimum;
  // Re-clamps the current value into the new range, then redraws everything, since the same value
  // now sits at a different place on the track.
  SetValue(value_);
  SetNeedsDisplay();
}

void UISlider::SetMaxValue(float maximum) {
  maximum_ = maximum;
  SetValue(value_);
  SetNeedsDisplay();
}

CGRect UISlider::ThumbRect() const {
  const CGRect b = Bounds();
  const CGFloat travel = std::max<CGFloat>(b.Width() - kThumbSize, 0);
  const CGFloat span = maximum_ - minimum_;
  // An empty or inverted range puts the thumb at the left end.
  const CGFloat fraction = span > 0 ? (value_ - minimum_) / span : 0;
  return {b.X() + travel * fraction, b.MidY() - kThumbSize / 2, kThumbSize, kThumbSize};
}

float UISlider::ValueAt(CGFloat x) const {
  const CGRect b = Bounds();
  const CGFloat travel = b.Width() - kThumbSize;
  // A slider no wider than its thumb has no travel, so every touch selects the minimum.
  if (travel <= 0) return minimum_;
  // Offsets by half a thumb so the thumb's middle lands under the finger: width 223 gives travel
  // 200, and x 111.5 gives (111.5 - 11.5) / 200 = 0.5.
  const CGFloat fraction = std::clamp<CGFloat>((x - b.X() - kThumbSize / 2) / travel, 0, 1);
  return static_cast<float>(minimum_ + fraction * (maximum_ - minimum_));
}

void UISlider::TrackTo(const UITouch& touch) {
  const float before = value_;
  SetValue(ValueAt(touch.LocationInView(this).X));
  // A touch that leaves the value unchanged sends nothing and does not mark the drag as moved.
  if (value_ == before) return;
  movedWhileTracking_ = true;
  if (continuous_) SendActionsForControlEvents(UIControlEventValueChanged);
}

bool UISlider::BeginTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  movedWhileTracking_ = false;
  TrackTo(touch);
  return true;
}

bool UISlider::ContinueTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  TrackTo(touch);
  return true;
}

void UISlider::EndTrackingWithTouch(const UITouch* touch, const UIEvent*) {
  if (touch) TrackTo(*touch);
  if (!continuous_ && movedWhileTracking_) SendActionsForControlEvents(UIControlEventValueChanged);
}

CGSize UISlider::SizeThatFits(CGSize size) const { return {size.Width, kThumbSize}; }

void UISlider::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  drawing_.Draw(*context, {Bounds(), ThumbRect(), Enabled(), Highlighted()});
}

}  // namespace UIKit
