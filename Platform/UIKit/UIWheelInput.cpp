#include "Platform/UIKit/UIWheelInput.h"

#include "Platform/Foundation/Contracts.h"

namespace UIKit {

bool UIWheelInput::Scroll(UIWindow& window, CGPoint point, CGPoint delta) {
  Foundation::AssertMainThread();
  if (delta.X == 0 && delta.Y == 0) return false;
  const std::shared_ptr<UIView> hit = window.HitTest(point, nullptr);
  for (UIView* view = hit.get(); view; view = view->Superview()) {
    // Kept alive while it scrolls: its delegate may change the tree.
    const std::shared_ptr<UIView> keep = view->SharedView();
    if (view->ScrollWheel(view->ConvertPointFromView(point, nullptr), delta)) return true;
  }
  return false;
}

}  // namespace UIKit
