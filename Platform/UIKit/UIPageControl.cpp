/*
 * Draws one dot per page and turns a lifted tap into a one-page step. The setters clamp their
 * state and ask for a redraw. DrawRect places the dots with SizeForNumberOfPages, so the drawn row
 * and the measured size agree.
 */
#include "Platform/UIKit/UIPageControl.h"

#include <algorithm>

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UITouch.h"

namespace UIKit {
namespace {

constexpr CGFloat kDotDiameter = 7;
constexpr CGFloat kDotPitch = 16;  // from one dot's left edge to the next one's
constexpr CGFloat kHeight = 36;

}  // namespace

// Not opaque, since DrawRect paints only the dots and leaves the rest of the bounds unpainted.
UIPageControl::UIPageControl(ViewKey key, const CGRect& frame) : UIControl(key, frame) { SetOpaque(false); }

void UIPageControl::SetNumberOfPages(int pages) {
  pages_ = std::max(pages, 0);
  // Re-clamps the current page into the new range; for example, page 4 with the count set to 3
  // becomes page 2.
  SetCurrentPage(current_);
  SetNeedsDisplay();
}

void UIPageControl::SetCurrentPage(int page) {
  // With 0 pages the upper bound is max(-1, 0) = 0, so the clamp never gets an inverted range.
  const int clamped = std::clamp(page, 0, std::max(pages_ - 1, 0));
  if (clamped == current_) return;
  current_ = clamped;
  SetNeedsDisplay();
}

void UIPageControl::SetHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  SetNeedsDisplay();
}

CGSize UIPageControl::SizeForNumberOfPages(int pages) noexcept {
  if (pages <= 0) return {0, kHeight};
  // For example, 3 pages take 16 * 2 + 7 = 39 points: two pitches plus the last dot's width.
  return {kDotPitch * (pages - 1) + kDotDiameter, kHeight};
}

void UIPageControl::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context || pages_ == 0 || (pages_ == 1 && hidesForSinglePage_)) return;
  const CGRect b = Bounds();
  const CGSize dots = SizeForNumberOfPages(pages_);
  const CGFloat left = b.X() + (b.Width() - dots.Width) / 2;
  const CGFloat top = b.Y() + (b.Height() - kDotDiameter) / 2;
  for (int page = 0; page < pages_; ++page) {
    const CGFloat grey = page == current_ ? 1 : 0.5;
    context->SetRGBFillColor(grey, grey, grey, 1);
    context->FillEllipseInRect({left + kDotPitch * page, top, kDotDiameter, kDotDiameter});
  }
}

void UIPageControl::EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) {
  UIControl::EndTrackingWithTouch(touch, event);
  if (!touch || !TouchInside()) return;
  const CGPoint at = touch->LocationInView(this);
  const int before = current_;
  // A step past either end is clamped back to the same page, so no value-changed action is sent
  // then.
  SetCurrentPage(at.X < Bounds().MidX() ? current_ - 1 : current_ + 1);
  if (current_ != before) SendActionsForControlEvents(UIControlEventValueChanged);
}

}  // namespace UIKit
