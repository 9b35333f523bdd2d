/*
 * Draws a spinner of twelve spokes and turns it with a repeating timer. StartAnimating and
 * StopAnimating set the animating flag and the visibility, then call UpdateTimer. UpdateTimer runs
 * the timer only while the spinner animates, sits in a window and animations interpolate, and
 * stops the timer otherwise. Each tick advances step_ and asks for a redraw, and DrawRect shades
 * every spoke by how far it lies behind step_.
 */
#include "Platform/UIKit/UIActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

using namespace std::chrono_literals;

constexpr int kSpokes = 12;

}  // namespace

// Transparent, ignores touches, sized for its style and hidden until StartAnimating runs.
UIActivityIndicatorView::UIActivityIndicatorView(ViewKey key, UIActivityIndicatorViewStyle style)
    : UIView(key), style_(style) {
  SetBackgroundColor(nullptr);
  SetUserInteractionEnabled(false);
  SetFrame({{0, 0}, SizeThatFits({})});
  SetHidden(true);
}

// Stops the repeating schedule; the timer's callback holds only a weak pointer to the view.
UIActivityIndicatorView::~UIActivityIndicatorView() {
  if (timer_) timer_->Invalidate();
}

void UIActivityIndicatorView::SetStyle(UIActivityIndicatorViewStyle style) {
  style_ = style;
  // Keeps the origin and takes the new style's size.
  SetFrame({Frame().Origin, SizeThatFits({})});
  SetNeedsDisplay();
}

void UIActivityIndicatorView::SetHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While animating the spinner stays visible; the setting takes effect at the next StopAnimating.
  if (!animating_) SetHidden(hides);
}

void UIActivityIndicatorView::StartAnimating() {
  animating_ = true;
  SetHidden(false);
  UpdateTimer();
}

void UIActivityIndicatorView::StopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) SetHidden(true);
  UpdateTimer();
}

// Leaving a window stops the timer and entering one starts it again if the spinner is animating.
void UIActivityIndicatorView::DidMoveToWindow() { UpdateTimer(); }

void UIActivityIndicatorView::UpdateTimer() {
  // Turning costs a redraw a step: only where somebody can see it.
  const bool turn = animating_ && Window() && UIView::AnimationsInterpolate();
  if (turn && !timer_) {
    // A weak pointer keeps the timer from holding the view alive; once the view is gone a tick
    // does nothing.
    std::weak_ptr<UIView> weak = SharedView();
    // 1000 ms / 12 is 83 ms after integer division, so about twelve steps a second.
    timer_ = Foundation::NSTimer::ScheduledTimer(1000ms / kSpokes, true, [weak] {
      if (auto view = std::static_pointer_cast<UIActivityIndicatorView>(weak.lock())) {
        view->step_ = (view->step_ + 1) % kSpokes;
        view->SetNeedsDisplay();
      }
    });
  } else if (!turn && timer_) {
    timer_->Invalidate();
    timer_.reset();
  }
}

CGSize UIActivityIndicatorView::SizeThatFits(CGSize) const {
  return style_ == UIActivityIndicatorViewStyle::WhiteLarge ? CGSize(37, 37) : CGSize(20, 20);
}

void UIActivityIndicatorView::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  const CGFloat radius = std::min(b.Width(), b.Height()) / 2;
  const CGFloat gray = style_ == UIActivityIndicatorViewStyle::Gray ? 0.35 : 1;
  // Example: a 20 x 20 spinner has radius 10 and a 2-point line; the large one has radius 18.5 and
  // a line of 2.96.
  context->SetLineWidth(radius * (style_ == UIActivityIndicatorViewStyle::WhiteLarge ? 0.16 : 0.2));
  context->SetLineCap(CoreGraphics::CGLineCap::Round);
  for (int i = 0; i < kSpokes; ++i) {
    const CGFloat angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
    // The spoke at the current step is darkest; the ones behind it fade.
    const int age = (step_ - i + kSpokes) % kSpokes;
    // Example: the spoke at the current step has age 0 and alpha 1.0; age 11 gives 1 − 0.8·11/12 ≈
    // 0.27.
    context->SetRGBStrokeColor(gray, gray, gray, 1.0 - 0.8 * age / kSpokes);
    // Each spoke runs from half to nine tenths of the radius out from the centre.
    context->MoveToPoint(b.MidX() + std::cos(angle) * radius * 0.5, b.MidY() + std::sin(angle) * radius * 0.5);
    context->AddLineToPoint(b.MidX() + std::cos(angle) * radius * 0.9, b.MidY() + std::sin(angle) * radius * 0.9);
    context->StrokePath();
  }
}

}  // namespace UIKit
