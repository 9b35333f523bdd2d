#pragma once
// The keys a desktop user reaches for, each doing what the matching touch
// does on what the key window shows (the window backend sends them):
// paging keys scroll the front list, Escape taps the button that backs out
// of what is open, Tab moves between text fields, Ctrl+F opens the front
// list's search. "Shown" below means in the key window, neither hidden nor
// transparent (nor any view above it), and inside the window's bounds;
// "front" means drawn last. Each returns whether it did something. Main
// thread only.

#include <functional>
#include <memory>

#include "Platform/UIKit/UIView.h"

namespace UIKit {

struct UIDesktopKeys {
  enum class ListMove { PageUp, PageDown, Home, End };

  // Scrolls the front list (the table view shown last that covers at least
  // a quarter of the window) by its height or to its top or bottom, within
  // the offsets a drag settles within.
  static bool MoveFrontList(ListMove move);
  // The first of these: taps the newest alert's cancel button; closes the
  // newest shown view given to CloseOnEscape; taps an open search's Cancel,
  // the Cancel or Done button of a screen presented modally, or the Back
  // button. An alert without a cancel button is left up and nothing behind
  // it is touched.
  static bool Escape();
  // While `view` is shown, Escape closes it by `close` (what a touch that
  // closes it does, such as a tap outside a pop-up). The view is held
  // weakly: the registration ends with it.
  static void CloseOnEscape(const std::shared_ptr<UIView>& view, std::function<void()> close);
  // The next (with `backwards`, the previous) shown, enabled text field
  // after the one being typed into, in the window's order and round to the
  // first again, becomes the one typed into; the first one when none is.
  static bool NextTextField(bool backwards);
  // Scrolls the front list to its top, where its search bar is, and taps
  // the search bar's field.
  static bool StartSearch();
};

}  // namespace UIKit
