#pragma once
// A button drawn as a glossy rounded shape: two rims, a body in one of three
// colours (disabled, pressed, normal, in that order of precedence) with a
// gloss over its upper half, and a gradient border. Tapped runs when a
// tracked touch lifts inside the enabled button; dragging out and back in
// before lifting still counts, a cancelled touch never does.
//
// The platform button's own drawing (titles, images) is not used. Main
// thread only.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "TableDialog/EventHandlers.h"

namespace TableDialog {

class GlassButton : public UIKit::UIButton {
 public:
  explicit GlassButton(UIKit::ViewKey key, const UIKit::CGRect& frame);

  // Replaceable at any time; the next drawing uses them.
  UIKit::UIColorPtr NormalColor;
  UIKit::UIColorPtr HighlightedColor;
  UIKit::UIColorPtr DisabledColor;
  // Handlers take the button.
  EventHandlers<GlassButton&> Tapped;

  // A tracked touch is down inside the button.
  bool Pressed() const noexcept { return pressed_; }

  // Also asks for a redraw, so the disabled colour shows at once.
  void SetEnabled(bool enabled) override;

  bool BeginTrackingWithTouch(const UIKit::UITouch& touch, const UIKit::UIEvent* event) override;
  // Follows the tracked touch only: a second finger elsewhere leaves Pressed
  // alone. Asks for no redraw.
  bool ContinueTrackingWithTouch(const UIKit::UITouch& touch, const UIKit::UIEvent* event) override;
  void EndTrackingWithTouch(const UIKit::UITouch* touch, const UIKit::UIEvent* event) override;
  // A cancelled touch (or one the control can no longer act on) taps
  // nothing and leaves the button drawn unpressed.
  void CancelTrackingWithEvent(const UIKit::UIEvent* event) override;

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  const UIKit::UIColorPtr& BodyColor() const;

  bool pressed_ = false;
};

}  // namespace TableDialog
