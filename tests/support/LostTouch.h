#pragma once
// The ways a view can lose the touch under a finger (hidden, taken out of
// its window, closed to user interaction; itself or the view holding it),
// and a check that a view of some kind never acts on such a touch, driven
// through the window as a person does. For the suites of the views that act
// on their own when a touch ends. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIWindow.h"

namespace MelodeckTest {

// One view under test, placed in `holder` by its maker.
struct TouchedView {
  std::shared_ptr<UIKit::UIView> view;
  // The drag that makes it act, in the window's coordinates (from == to: a tap).
  UIKit::CGPoint from;
  UIKit::CGPoint to;
  // Whether it has acted since it was made.
  std::function<bool()> acted;
};
using TouchedViewMaker = std::function<TouchedView(UIKit::UIView& holder)>;

// For each way of losing the touch, makes a fresh view in a holder over
// `window`, presses, loses the touch, moves and lifts: the view must not act.
// With nothing lost it must act (so the check can fail). `kind` names the
// view in failure messages.
void ExpectNoActionOnceTheTouchIsLost(UIKit::UIWindow& window, const std::string& kind,
                                      const TouchedViewMaker& make);

}  // namespace MelodeckTest
