/*
 * Maps a touch's height on the strip to a title index by cutting the padded height into equal
 * slots, one per title. While the finger stays down, the handler hears each new index only once.
 * Each gesture begins with no index reported yet. `DrawRect` centres each title in the same slots
 * the hit test uses.
 */
#include "Platform/UIKit/UITableViewIndex.h"

#include <algorithm>
#include <cmath>

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/UITouch.h"

namespace UIKit {
namespace {

constexpr CGFloat kPadding = 6;

const UIFontPtr& TitleFont() {
  // The font is made on the first call and kept.
  static const UIFontPtr font = UIFont::BoldSystemFontOfSize(11);
  return font;
}

}  // namespace

UITableViewIndex::UITableViewIndex(ViewKey key) : UIView(key) {
  SetOpaque(false);
  // With no background, the table shows behind the titles.
  SetBackgroundColor(nullptr);
}

void UITableViewIndex::SetTitles(std::vector<std::string> titles) {
  // Unchanged titles cost no redraw.
  if (titles == titles_) return;
  titles_ = std::move(titles);
  SetNeedsDisplay();
}

int UITableViewIndex::IndexAt(CGFloat y) const {
  if (titles_.empty()) return -1;
  // At least 1, so a strip shorter than its padding never divides by zero or by a negative height.
  const CGFloat usable = std::max<CGFloat>(Bounds().Height() - 2 * kPadding, 1);
  // With height 112 and 4 titles, `usable` is 100, and y = 60 gives floor(54 / 100 × 4) = 2.
  // Touches above or below the titles clamp to the first or last index.
  const auto index = static_cast<int>(std::floor((y - Bounds().Y() - kPadding) / usable * titles_.size()));
  return std::clamp(index, 0, static_cast<int>(titles_.size()) - 1);
}

void UITableViewIndex::Touched(const UITouchSet& touches) {
  if (touches.empty()) return;
  const int index = IndexAt(touches.front()->LocationInView(this).Y);
  // Sliding within one title does not call the handler again.
  if (index < 0 || index == lastIndex_) return;
  lastIndex_ = index;
  if (handler_) handler_(index);
}

void UITableViewIndex::TouchesBegan(const UITouchSet& touches, const UIEvent*) {
  // Resetting lets a new touch report even the title the last gesture ended on.
  lastIndex_ = -1;
  Touched(touches);
}

void UITableViewIndex::TouchesMoved(const UITouchSet& touches, const UIEvent*) { Touched(touches); }
void UITableViewIndex::TouchesEnded(const UITouchSet&, const UIEvent*) { lastIndex_ = -1; }
void UITableViewIndex::TouchesCancelled(const UITouchSet&, const UIEvent*) { lastIndex_ = -1; }

void UITableViewIndex::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context || titles_.empty()) return;
  const CGRect b = Bounds();
  // Uses the same slot height as IndexAt, so each title is drawn over its own hit area, centred
  // and floored to a whole point.
  const CGFloat step = (b.Height() - 2 * kPadding) / static_cast<CGFloat>(titles_.size());
  const CGFloat line = std::ceil(TitleFont()->LineHeight());
  context->SetRGBFillColor(0.38, 0.40, 0.44, 1);
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    const CGFloat y = b.Y() + kPadding + step * static_cast<CGFloat>(i) + (step - line) / 2;
    DrawInRect(titles_[i], {b.X(), std::floor(y), b.Width(), line}, *TitleFont(), UILineBreakMode::Clip,
               UITextAlignment::Center);
  }
}

}  // namespace UIKit
