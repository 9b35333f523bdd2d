/*
 * Runs one drag per way of losing a touch. Each round puts a fresh holder over the window, lets
 * the maker place the view and settles. It then drags with the loss applied mid-gesture and checks
 * that the view acted only when nothing was lost, removing the holder before the next round.
 */
#include "tests/support/LostTouch.h"

#include <gtest/gtest.h>

#include "tests/support/UIKitDriver.h"

namespace MelodeckTest {

using UIKit::UIView;

void ExpectNoActionOnceTheTouchIsLost(UIKit::UIWindow& window, const std::string& kind,
                                      const TouchedViewMaker& make) {
  struct Loss {
    const char* name;
    std::function<void(UIView& holder, UIView& view)> apply;  // null: nothing is lost
  };
  const Loss losses[] = {
      {"nothing lost", nullptr},
      {"hidden", [](UIView&, UIView& view) { view.SetHidden(true); }},
      {"holder hidden", [](UIView& holder, UIView&) { holder.SetHidden(true); }},
      {"removed", [](UIView&, UIView& view) { view.RemoveFromSuperview(); }},
      {"holder removed", [](UIView& holder, UIView&) { holder.RemoveFromSuperview(); }},
      {"no user interaction", [](UIView&, UIView& view) { view.SetUserInteractionEnabled(false); }},
      {"holder without user interaction", [](UIView& holder, UIView&) { holder.SetUserInteractionEnabled(false); }},
  };
  UIKitDriver ui(&window);
  for (const Loss& loss : losses) {
    SCOPED_TRACE(kind + ", " + loss.name);
    auto holder = UIKit::MakeView<UIView>(window.Bounds());
    window.AddSubview(holder);
    const TouchedView touched = make(*holder);
    ui.Settle();
    ui.DragInWindow(touched.from, touched.to, 2, [&] {
      // Applied in the drag callback, so the loss falls after the press and before the finger
      // moves and lifts.
      if (loss.apply) loss.apply(*holder, *touched.view);
    });
    EXPECT_EQ(touched.acted(), loss.apply == nullptr);
    holder->RemoveFromSuperview();
    ui.Settle();
  }
}

}  // namespace MelodeckTest
