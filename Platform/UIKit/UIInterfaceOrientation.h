#pragma once
// The platform's interface orientations, numbered as the platform numbers
// them (and as the device orientations that produce them), and the
// geometry of a view turned to one.

#include <optional>

#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

enum class UIInterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

constexpr bool UIInterfaceOrientationIsLandscape(UIInterfaceOrientation orientation) noexcept {
  return orientation == UIInterfaceOrientation::LandscapeLeft || orientation == UIInterfaceOrientation::LandscapeRight;
}

// The interface orientation a device orientation asks for; none for face
// up, face down and unknown.
std::optional<UIInterfaceOrientation> InterfaceOrientationForDevice(UIDeviceOrientation orientation) noexcept;

// The transform that turns a portrait view to `orientation` about its
// centre.
CGAffineTransform TransformForInterfaceOrientation(UIInterfaceOrientation orientation) noexcept;

}  // namespace UIKit
