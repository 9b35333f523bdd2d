#pragma once
// Stands in for the platform's popover (tablet idiom): a controller's view
// shown over the window, next to the rectangle it was presented from. It
// records where it was presented from and the arrow directions allowed;
// no arrow is drawn. Dismiss takes the view away again. Main thread only.

#include <memory>
#include <optional>

#include "Platform/UIKit/UIViewController.h"

namespace UIKit {

enum UIPopoverArrowDirection : unsigned {
  UIPopoverArrowDirectionUp = 1u << 0,
  UIPopoverArrowDirectionDown = 1u << 1,
  UIPopoverArrowDirectionLeft = 1u << 2,
  UIPopoverArrowDirectionRight = 1u << 3,
  UIPopoverArrowDirectionAny = 0xFu,
};

class UIPopoverController {
 public:
  static constexpr CGSize kContentSize{320, 480};

  explicit UIPopoverController(std::shared_ptr<UIViewController> content) : content_(std::move(content)) {}
  ~UIPopoverController();
  UIPopoverController(const UIPopoverController&) = delete;
  UIPopoverController& operator=(const UIPopoverController&) = delete;

  const std::shared_ptr<UIViewController>& ContentViewController() const noexcept { return content_; }
  // Shows the content in `view`'s window, below `rect` (in `view`'s
  // coordinates) and kept inside the window. Nothing without a window.
  void PresentFromRect(const CGRect& rect, UIView& view, unsigned arrowDirections, bool animated);
  void Dismiss(bool animated);
  bool PopoverVisible() const noexcept { return visible_; }

  // Where the last presentation came from, in window coordinates.
  const std::optional<CGRect>& PresentedFrom() const noexcept { return presentedFrom_; }
  unsigned ArrowDirections() const noexcept { return arrowDirections_; }

 private:
  std::shared_ptr<UIViewController> content_;
  std::optional<CGRect> presentedFrom_;
  unsigned arrowDirections_ = 0;
  bool visible_ = false;
};

}  // namespace UIKit
