#pragma once
// A view that reports single and double taps to handlers: Tapped (any
// number of handlers, run in the order added) for a one-tap touch end,
// DoubleTapped for the end of the second tap of a double tap (whose first
// tap has reported Tapped already). A touch end of any other tap count
// reports nothing.
//
// While two or more fingers are down on the view no tap is reported; that
// lasts until every finger has lifted. A handler's exception is logged and
// never stops the touch handling, and the base view's touch handling always
// runs. Main thread only.

#include <cstddef>
#include <functional>
#include <vector>

#include "Platform/UIKit/UIView.h"

namespace QuorvelsLib {

class TapableView;
// Called with the view that was tapped.
using TapableViewHandler = std::function<void(TapableView& view)>;

class TapableView : public UIKit::UIView {
 public:
  explicit TapableView(UIKit::ViewKey key, const UIKit::CGRect& frame = {});

  void AddTappedHandler(TapableViewHandler handler);
  void SetDoubleTappedHandler(TapableViewHandler handler);
  // Whether a touch with two or more fingers is still under way.
  bool MultiTouchSeen() const noexcept { return multiTouchSeen_; }

  void TouchesEnded(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) override;
  void TouchesBegan(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) override;
  void TouchesCancelled(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) override;

 private:
  void Report(const TapableViewHandler& handler);
  // Counts `touches` as lifted; the multi-touch latch ends with the last.
  void Lifted(const UIKit::UITouchSet& touches);

  std::vector<TapableViewHandler> tapped_;
  TapableViewHandler doubleTapped_;
  bool multiTouchSeen_ = false;
  // Fingers down on the view now (the window delivers an event's touches to
  // their views one at a time, so the event alone cannot tell the last).
  std::size_t fingersDown_ = 0;
};

}  // namespace QuorvelsLib
