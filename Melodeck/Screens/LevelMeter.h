#pragma once
// Two vertical level bars drawn from the output queue's level records (one
// record per channel, as StreamingPlayer::GetLevels gives them). The player
// screen owns one; the root controller writes Levels every half second and
// asks for a redraw. Bars grow upward from the bottom inset by each
// channel's average power, clamped to 0..1; records after the second are
// not drawn. It keeps its backdrop (CALayer::SetKeepsBackdrop): the window
// renderer redraws a changed strip over kept pixels of the art beneath.
// Main thread only.

#include <vector>

#include "Platform/AudioToolbox/AudioQueueLevelMeterState.h"
#include "Platform/UIKit/UIView.h"

namespace Melodeck {

class LevelMeter : public UIKit::UIView {
 public:
  using Records = std::vector<AudioToolbox::AudioQueueLevelMeterState>;

  // Inset 10, alpha 0.8.
  explicit LevelMeter(UIKit::ViewKey key, const UIKit::CGRect& frame);

  const Records& Levels() const noexcept { return levels_; }
  // Keeps `levels` until the next write and returns the parts of the
  // drawing they change, one strip per bar that moved (none when they draw
  // the same; the whole bounds when bars appear or go): SetNeedsDisplayInRect
  // of each shows them.
  std::vector<UIKit::CGRect> SetLevels(Records levels);
  float Inset() const noexcept { return inset_; }
  void SetInset(float inset) { inset_ = inset; }

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  // The bars the levels draw, each from its top to the base.
  std::vector<UIKit::CGRect> Bars(const Records& levels) const;

  Records levels_;
  float inset_ = 10;
};

}  // namespace Melodeck
