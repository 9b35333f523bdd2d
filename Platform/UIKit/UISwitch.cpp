/*
 * Draws and runs the fixed-size on/off switch. The frame's size is forced to kSize at construction
 * and in every SetFrame. A touch that ends inside flips on_ and sends value changed. DrawRect
 * paints the track, the knob and the ON/OFF label from on_, Highlighted() and Enabled(). SetOn and
 * state changes only mark the view for redrawing, so the picture catches up on the next draw.
 */
#include "Platform/UIKit/UISwitch.h"

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace UIKit {

UISwitch::UISwitch(ViewKey key, const CGRect& frame) : UIControl(key, CGRect(frame.Origin, kSize)) {
  // Clears the background colour; DrawRect paints the rounded track itself.
  SetBackgroundColor(nullptr);
}

void UISwitch::SetFrame(const CGRect& frame) { UIControl::SetFrame({frame.Origin, kSize}); }

void UISwitch::SetOn(bool on, bool) {
  // The same value causes no redraw. The animated flag is not used, so the new state shows on the
  // next draw.
  if (on == on_) return;
  on_ = on;
  SetNeedsDisplay();
}

void UISwitch::EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) {
  // Only a touch that lifts inside the switch counts as a tap; one dragged off before lifting
  // changes nothing.
  if (touch && PointInside(touch->LocationInView(this), event)) {
    SetOn(!on_, true);
    SendActionsForControlEvents(UIControlEventValueChanged);
  }
}

void UISwitch::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  // The half-point inset keeps the stroke, which is centred on the path, inside the bounds: a 94 x
  // 27 view gives a track from x 0.5 that is 93 wide.
  const CGRect track = Bounds().Inset(0.5, 0.5);
  CoreGraphics::CGPath shape;
  shape.AddRoundedRect(track, 5);
  context->AddPath(shape);
  if (on_) {
    context->SetRGBFillColor(0.0, 0.5, 0.92, 1);
  } else {
    context->SetRGBFillColor(0.93, 0.93, 0.93, 1);
  }
  context->SetRGBStrokeColor(0.55, 0.55, 0.55, 1);
  context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);

  const CGFloat knobWidth = 40;
  // The knob is 40 wide and as tall as the track. When on it sits at the right end (x = 93.5 - 40
  // = 53.5); when off it sits at the left end (x = 0.5).
  const CGRect knob(on_ ? track.MaxX() - knobWidth : track.MinX(), track.MinY(), knobWidth, track.Height());
  CoreGraphics::CGPath knobShape;
  knobShape.AddRoundedRect(knob, 5);
  context->AddPath(knobShape);
  context->SetRGBFillColor(Highlighted() ? 0.85 : 0.98, Highlighted() ? 0.85 : 0.98, Highlighted() ? 0.85 : 0.98, 1);
  context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);

  const auto font = UIFont::BoldSystemFontOfSize(14);
  // The label goes in the 53 points the knob leaves free: left of the knob when on, right of it
  // when off.
  const CGRect textArea(on_ ? track.MinX() : track.MinX() + knobWidth, track.MinY(), track.Width() - knobWidth,
                        track.Height());
  const char* text = on_ ? "ON" : "OFF";
  const CGSize size = SizeWithFont(text, *font);
  if (on_) {
    context->SetRGBFillColor(1, 1, 1, 1);
  } else {
    context->SetRGBFillColor(0.45, 0.45, 0.45, 1);
  }
  // The box is exactly one line high and sits at the area's middle, so the text comes out
  // vertically centred.
  DrawInRect(text, {textArea.X(), textArea.MidY() - size.Height / 2, textArea.Width(), size.Height}, *font,
             UILineBreakMode::Clip, UITextAlignment::Center);
  // When disabled, a half-transparent white wash over the whole switch dims it.
  if (!Enabled()) {
    context->SetRGBFillColor(1, 1, 1, 0.5);
    context->FillRect(Bounds());
  }
}

}  // namespace UIKit
