/*
 * Turns finished single-finger touches into tap reports. TouchesBegan counts the fingers that are
 * down and sets multiTouchSeen_ once two are seen. TouchesEnded reports a tap count of one to each
 * tapped handler and a tap count of two to the double-tap handler, but only while multiTouchSeen_
 * is clear. Both end and cancel release fingers through Lifted.
 */
#include "QuorvelsLib/TapableView.h"

#include <algorithm>
#include <exception>

#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIEvent.h"

namespace QuorvelsLib {

namespace {

constexpr std::string_view kLogHandlerFailed = "Tap handler failed: ";

}  // namespace

TapableView::TapableView(UIKit::ViewKey key, const UIKit::CGRect& frame) : UIView(key, frame) {}

void TapableView::AddTappedHandler(TapableViewHandler handler) { tapped_.push_back(std::move(handler)); }
void TapableView::SetDoubleTappedHandler(TapableViewHandler handler) { doubleTapped_ = std::move(handler); }

void TapableView::TouchesBegan(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) {
  fingersDown_ += touches.size();
  if (fingersDown_ >= 2 || (event && event->TouchesForView(this).size() >= 2)) multiTouchSeen_ = true;
  UIView::TouchesBegan(touches, event);
}

void TapableView::TouchesEnded(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) {
  if (!multiTouchSeen_ && !touches.empty() && touches.front()) {
    switch (touches.front()->TapCount()) {
      case 1:
        // Loops over a copy, so a handler that calls AddTappedHandler does not disturb the loop.
        for (const auto& handler : std::vector(tapped_)) Report(handler);
        break;
      case 2:
        Report(doubleTapped_);
        break;
      default:
        break;
    }
  }
  Lifted(touches);
  UIView::TouchesEnded(touches, event);
}

void TapableView::TouchesCancelled(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) {
  Lifted(touches);
  UIView::TouchesCancelled(touches, event);
}

void TapableView::Report(const TapableViewHandler& handler) {
  if (!handler) return;
  // A handler's exception is logged and not rethrown, so later handlers and the base touch
  // handling still run.
  try {
    handler(*this);
  } catch (const std::exception& error) {
    Foundation::Log(kLogHandlerFailed, error.what());
  } catch (...) {
    Foundation::Log(kLogHandlerFailed, "unknown error");
  }
}

void TapableView::Lifted(const UIKit::UITouchSet& touches) {
  // Clamped so that lifting more touches than were counted leaves zero instead of wrapping the
  // unsigned count.
  fingersDown_ -= std::min(fingersDown_, touches.size());
  // The latch ends with the last finger instead of holding for good: one
  // two-finger touch would otherwise leave the view deaf to every later tap.
  if (fingersDown_ == 0) multiTouchSeen_ = false;
}

}  // namespace QuorvelsLib
