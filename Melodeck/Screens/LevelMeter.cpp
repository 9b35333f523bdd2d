#include "Melodeck/Screens/LevelMeter.h"

#include <algorithm>
#include <cstddef>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIGraphics.h"

namespace Melodeck {

using UIKit::CGFloat;

LevelMeter::LevelMeter(UIKit::ViewKey key, const UIKit::CGRect& frame) : UIView(key, frame) {
  SetAlpha(0.8);
  // Its strips change every half second over still art: the renderer keeps
  // the art's finished pixels under it rather than drawing them again.
  Layer().SetKeepsBackdrop(true);
}

std::vector<UIKit::CGRect> LevelMeter::Bars(const Records& levels) const {
  const CGFloat inset = inset_;
  const CGFloat barWidth = (Frame().Size.Width - 2 * inset) / 2;
  const CGFloat barHeight = Frame().Size.Height - 2 * inset;
  const CGFloat base = inset + barHeight;
  std::vector<UIKit::CGRect> bars;
  CGFloat x = inset;
  const std::size_t count = std::min<std::size_t>(levels.size(), 2);
  for (std::size_t channel = 0; channel < count; ++channel) {
    const CGFloat level = std::clamp<CGFloat>(levels[channel].AveragePower, 0, 1);
    // A negative height: the bar grows upward from its base.
    bars.emplace_back(x, base, barWidth - 2, -(barHeight - 2) * level);
    x += barWidth;
  }
  return bars;
}

std::vector<UIKit::CGRect> LevelMeter::SetLevels(Records levels) {
  const auto before = Bars(levels_);
  const bool drewBefore = !levels_.empty();
  levels_ = std::move(levels);
  const auto after = Bars(levels_);
  // Nothing at all is drawn without levels, the frame included.
  if (drewBefore != !levels_.empty() || before.size() != after.size()) return {Bounds()};
  // Kept apart: the bars' strips differ in height, and one box over both
  // would take in the gap and the taller strip's height over both bars.
  std::vector<UIKit::CGRect> changed;
  for (std::size_t bar = 0; bar < after.size(); ++bar) {
    if (before[bar] == after[bar]) continue;
    // The strip between the two tops (the base and sides stay).
    const UIKit::CGRect a = before[bar].Standardized(), b = after[bar].Standardized();
    const CGFloat top = std::min(a.Y(), b.Y()), bottom = std::max(a.Y(), b.Y());
    changed.emplace_back(a.X(), top, a.Width(), bottom - top);
  }
  return changed;
}

void LevelMeter::DrawRect(const UIKit::CGRect& rect) {
  UIView::DrawRect(rect);
  if (levels_.empty()) return;
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  context->StrokeRect(Bounds());
  UIKit::UIColor::GreenColor()->SetFill(*context);
  for (const UIKit::CGRect& bar : Bars(levels_)) context->FillRect(bar);
}

}  // namespace Melodeck
