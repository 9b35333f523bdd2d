#pragma once
// The 37 x 37 point progress indicator of the HUD's round-progress mode: a
// faint white disc with a white ring, filled clockwise from 12 o'clock by a
// white pie as the progress goes from 0 to 1. Main thread only.

#include "Platform/UIKit/UIProgressView.h"

namespace QuorvelsLib {

class LumoRoundProgressView : public UIKit::UIProgressView {
 public:
  static constexpr UIKit::CGFloat kSide = 37;

  LumoRoundProgressView(UIKit::ViewKey key);

  void DrawRect(const UIKit::CGRect& rect) override;
};

}  // namespace QuorvelsLib
