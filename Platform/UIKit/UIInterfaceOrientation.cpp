/*
 * Maps device orientations to interface orientations, and maps each interface orientation to the
 * rotation that turns a portrait view to it.
 */
#include "Platform/UIKit/UIInterfaceOrientation.h"

#include <numbers>

namespace UIKit {

std::optional<UIInterfaceOrientation> InterfaceOrientationForDevice(UIDeviceOrientation orientation) noexcept {
  switch (orientation) {
    case UIDeviceOrientation::Portrait: return UIInterfaceOrientation::Portrait;
    case UIDeviceOrientation::PortraitUpsideDown: return UIInterfaceOrientation::PortraitUpsideDown;
    // The interface turns against the device.
    case UIDeviceOrientation::LandscapeLeft: return UIInterfaceOrientation::LandscapeRight;
    case UIDeviceOrientation::LandscapeRight: return UIInterfaceOrientation::LandscapeLeft;
    // Face up, face down and unknown give no orientation; UIInterfaceRotation then leaves the
    // interface as it is.
    default: return std::nullopt;
  }
}

CGAffineTransform TransformForInterfaceOrientation(UIInterfaceOrientation orientation) noexcept {
  switch (orientation) {
    case UIInterfaceOrientation::Portrait: break;
    case UIInterfaceOrientation::PortraitUpsideDown: return CGAffineTransform::MakeRotation(std::numbers::pi);
    // Landscape right is a quarter turn of +π/2 and landscape left is -π/2; upside down is a half
    // turn.
    case UIInterfaceOrientation::LandscapeRight: return CGAffineTransform::MakeRotation(std::numbers::pi / 2);
    case UIInterfaceOrientation::LandscapeLeft: return CGAffineTransform::MakeRotation(-std::numbers::pi / 2);
  }
  return CGAffineTransform::MakeIdentity();
}

}  // namespace UIKit
