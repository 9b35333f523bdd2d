/*
 * Tracks the interface orientation and swaps in the matching per-orientation view. SetView picks
 * the view for the current interface orientation, shows it when there is one and always runs
 * OnViewSet. It runs when the view loads, before each appearance and after each rotation, and
 * autorotation is allowed only to the two landscape sides.
 */
#include "TableDialog/DialogRotatingViewController.h"

#include <string_view>

#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIDevice.h"

namespace TableDialog {

using UIKit::UIDeviceOrientation;
using UIKit::UIInterfaceOrientation;

namespace {

std::string_view Name(UIInterfaceOrientation orientation) {
  switch (orientation) {
    case UIInterfaceOrientation::Portrait: return "portrait";
    case UIInterfaceOrientation::PortraitUpsideDown: return "portrait upside down";
    case UIInterfaceOrientation::LandscapeRight: return "landscape right";
    case UIInterfaceOrientation::LandscapeLeft: return "landscape left";
  }
  // A value outside the listed cases falls through the switch to this fallback text.
  return "unknown";
}

std::string_view Name(UIDeviceOrientation orientation) {
  switch (orientation) {
    case UIDeviceOrientation::Portrait: return "portrait";
    case UIDeviceOrientation::PortraitUpsideDown: return "portrait upside down";
    case UIDeviceOrientation::LandscapeLeft: return "landscape left";
    case UIDeviceOrientation::LandscapeRight: return "landscape right";
    case UIDeviceOrientation::FaceUp: return "face up";
    case UIDeviceOrientation::FaceDown: return "face down";
    // Unknown breaks out so it shares the fallback text with any unlisted value.
    case UIDeviceOrientation::Unknown: break;
  }
  return "unknown";
}

}  // namespace

void DialogRotatingViewController::SetView() {
  Foundation::Log("Interface orientation: ", Name(InterfaceOrientation()));
  // Upside down has no view and keeps what is shown.
  if (const auto* view = ViewFor(InterfaceOrientation())) ShowView(*view);
  OnViewSet();
}

void DialogRotatingViewController::ViewDidLoad() { SetView(); }

void DialogRotatingViewController::ViewWillAppear(bool) { SetView(); }

// Only forwards to the base; the view chosen last stays in place for the next appearance.
void DialogRotatingViewController::ViewDidDisappear(bool animated) { UIViewController::ViewDidDisappear(animated); }

bool DialogRotatingViewController::ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
  // Both portraits are refused, so DidRotateFromInterfaceOrientation only ever follows a turn into
  // or between the landscape sides.
  return orientation == UIInterfaceOrientation::LandscapeRight || orientation == UIInterfaceOrientation::LandscapeLeft;
}

void DialogRotatingViewController::DidRotateFromInterfaceOrientation(UIInterfaceOrientation) {
  // The device orientation logged here may be face up or face down while the interface is
  // landscape; the view is then chosen again from the interface orientation.
  Foundation::Log("Rotated, device now ", Name(UIKit::UIDevice::CurrentDevice().Orientation()));
  SetView();
}

}  // namespace TableDialog
