#include "Melodeck/Screens/LevelMeter.h"

#include <algorithm>
#include <cstddef>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIGraphics.h"

namespace Melodeck {

using UIKit::CGFloat;

LevelMeter::LevelMeter(const UIKit::CGRect& frame) : UIView(frame) { SetAlpha(0.8); }

void LevelMeter::DrawRect(const UIKit::CGRect& rect) {
  UIView::DrawRect(rect);
  if (levels_.empty()) return;
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGFloat inset = inset_;
  const CGFloat barWidth = (Frame().Size.Width - 2 * inset) / 2;
  const CGFloat barHeight = Frame().Size.Height - 2 * inset;
  const CGFloat base = inset + barHeight;
  context->StrokeRect(Bounds());
  UIKit::UIColor::GreenColor()->SetFill(*context);
  CGFloat x = inset;
  const std::size_t bars = std::min<std::size_t>(levels_.size(), 2);
  for (std::size_t channel = 0; channel < bars; ++channel) {
    const CGFloat level = std::clamp<CGFloat>(levels_[channel].AveragePower, 0, 1);
    // A negative height: the bar grows upward from its base.
    context->FillRect(UIKit::CGRect(x, base, barWidth - 2, -(barHeight - 2) * level));
    x += barWidth;
  }
}

}  // namespace Melodeck
