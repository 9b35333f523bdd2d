/*
 * Turns the interface on two triggers: device orientation changes, observed once through
 * FollowDevice, and window resizes. Both find the base of a controller chain through
 * ParentViewController and call Turn. Turn collects the base and every controller presented over
 * it, and records the new orientation on each. It then reshapes each loaded view, rotating it by
 * transform on a device turn or re-framing it to the window on a resize. Finally it notifies
 * appearing or visible controllers when the orientation changed.
 */
#include "Platform/UIKit/UIInterfaceRotation.h"

#include <algorithm>
#include <vector>

#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {
namespace {

// The controller at the bottom of a presentation chain.
UIViewController& ChainBase(UIViewController& controller) {
  // Follows ParentViewController links until it reaches a controller with none.
  UIViewController* base = &controller;
  while (base->ParentViewController()) base = base->ParentViewController();
  return *base;
}

}  // namespace

void UIInterfaceRotation::FollowDevice() {
  // The function-local static registers the observer once, however often FollowDevice is called,
  // and its initialisation is thread-safe by the language rules.
  static const bool following = [] {
    UIDevice::CurrentDevice().AddOrientationObserver(&UIInterfaceRotation::DeviceTurned);
    return true;
  }();
  (void)following;
}

void UIInterfaceRotation::DeviceTurned(UIDeviceOrientation orientation) {
  const std::optional<UIInterfaceOrientation> wanted = InterfaceOrientationForDevice(orientation);
  if (!wanted) return;
  for (UIWindow* window : UIWindow::Windows()) {
    // Gather the chains first: turning may change the window's subviews.
    std::vector<std::shared_ptr<UIResponder>> bases;
    for (const auto& view : window->Subviews()) {
      auto* controller = dynamic_cast<UIViewController*>(view->ViewControllerResponder());
      if (!controller) continue;
      // Several subviews can share one chain; comparing the shared pointers keeps one entry per
      // base, so each chain is turned only once.
      std::shared_ptr<UIResponder> base = ChainBase(*controller).shared_from_this();
      if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(std::move(base));
    }
    // Passes no window size, so a device turn rotates views by transform instead of re-framing
    // them.
    for (const auto& base : bases) Turn(static_cast<UIViewController&>(*base), *wanted, std::nullopt);
  }
}

void UIInterfaceRotation::WindowResized(UIViewController& owner) {
  const UIView* window = owner.View()->Superview();
  if (!window) return;
  const CGSize size = window->Bounds().Size;
  UIViewController& base = ChainBase(owner);
  // Wider than tall counts as landscape; a square window counts as portrait.
  UIInterfaceOrientation wanted = size.Width > size.Height ? UIInterfaceOrientation::LandscapeRight
                                                            : UIInterfaceOrientation::Portrait;
  // A turn between the two landscape sides keeps the side.
  if (UIInterfaceOrientationIsLandscape(wanted) && UIInterfaceOrientationIsLandscape(base.InterfaceOrientation())) {
    wanted = base.InterfaceOrientation();
  }
  Turn(base, wanted, size);
}

void UIInterfaceRotation::Turn(UIViewController& base, UIInterfaceOrientation orientation,
                               std::optional<CGSize> windowSize) {
  // Holding the base, and gathering the chain as shared pointers, keeps the controllers alive
  // while their callbacks run.
  const std::shared_ptr<UIResponder> keepBase = base.shared_from_this();
  std::vector<std::shared_ptr<UIViewController>> chain{std::static_pointer_cast<UIViewController>(keepBase)};
  while (auto presented = chain.back()->PresentedInHierarchy()) chain.push_back(std::move(presented));
  const UIInterfaceOrientation from = base.InterfaceOrientation();
  const bool turns = orientation != from;
  // A resize always reshapes the views even when the orientation is unchanged, while a device
  // report of the current orientation does nothing.
  if (!turns && !windowSize) return;
  // Only the innermost presented controller is asked whether it allows the turn.
  if (turns && !chain.back()->ShouldAutorotateToInterfaceOrientation(orientation)) return;
  for (const auto& controller : chain) {
    controller->SetOrientationInHierarchy(orientation);
    if (!controller->IsViewLoaded()) continue;
    UIView& view = *controller->View();
    if (windowSize) {
      // The view keeps its top offset and fills the rest of the window: a 320 x 480 window with
      // the view at y = 20 gives frame {0, 20, 320, 460}, and the height never goes below 0.
      const CGFloat top = view.Frame().Y();
      view.SetTransform(CGAffineTransform::MakeIdentity());
      view.SetFrame({0, top, windowSize->Width, std::max<CGFloat>(windowSize->Height - top, 0)});
    } else {
      CGSize size = view.Bounds().Size;
      // Width and height swap only when turning between portrait and landscape: 320 x 460 bounds
      // turned to landscape become 460 x 320.
      if (UIInterfaceOrientationIsLandscape(from) != UIInterfaceOrientationIsLandscape(orientation)) {
        size = {size.Height, size.Width};
      }
      view.SetTransform(TransformForInterfaceOrientation(orientation));
      view.SetBounds({view.Bounds().Origin, size});
    }
  }
  // The orientation was recorded even on unloaded controllers, but only appearing or visible ones
  // are notified, and they are given the old orientation.
  if (!turns) return;
  for (const auto& controller : chain) {
    if (controller->IsAppearingOrVisible()) controller->NotifyRotation(from);
  }
}

}  // namespace UIKit
