#pragma once
// The picture shown for an album without art, or while its art is on its
// way: shared by every screen that shows album art. Main thread only.

#include "Platform/UIKit/UIImage.h"

namespace Melodeck {

// Loaded once; null only when the picture is missing from the program.
const UIKit::UIImagePtr& DefaultAlbumImage();

}  // namespace Melodeck
