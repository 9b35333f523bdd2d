/*
 * Loads the default album picture from the bundle on first call, then returns that same pointer.
 */
#include "Melodeck/Screens/Shared/DefaultAlbumImage.h"

#include "Melodeck/Screens/Shared/ScreenTexts.h"

namespace Melodeck {

const UIKit::UIImagePtr& DefaultAlbumImage() {
  static const UIKit::UIImagePtr image = UIKit::UIImage::FromBundle(ScreenTexts::DefaultAlbumImage);
  return image;
}

}  // namespace Melodeck
