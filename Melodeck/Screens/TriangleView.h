#pragma once
// A small filled triangle, point up, with its upper edges outlined: the tab
// bar's marker over the selected tab. The outline runs from (0, w/2) over the
// apex to (w, w/2), so it follows the sides only where the view is about
// twice as wide as it is high (the marker is 10 x 6). Main thread only.

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIView.h"

namespace Melodeck {

class TriangleView : public UIKit::UIView {
 public:
  // The default (empty) frame, not opaque.
  TriangleView(UIKit::ViewKey key, UIKit::UIColorPtr fillColor, UIKit::UIColorPtr edgeColor);

  const UIKit::UIColorPtr& FillColor() const noexcept { return fillColor_; }
  const UIKit::UIColorPtr& EdgeColor() const noexcept { return edgeColor_; }

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  UIKit::UIColorPtr fillColor_;
  UIKit::UIColorPtr edgeColor_;
};

}  // namespace Melodeck
