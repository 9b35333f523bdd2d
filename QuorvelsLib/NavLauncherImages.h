#pragma once
// The launcher's own pictures, drawn by our code on first use at the main
// screen's scale: the red count badge (a pill with a white rim, stretched
// sideways between 12-point caps) and the close glyph of the bar button.
// Main thread only.

#include "Platform/UIKit/UIImage.h"

namespace QuorvelsLib::NavLauncherImages {

UIKit::UIImagePtr BadgeImage();
UIKit::UIImagePtr CloseImage();

}  // namespace QuorvelsLib::NavLauncherImages
