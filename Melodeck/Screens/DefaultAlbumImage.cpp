/*
 * Loads the bundled default album image once, on first use, and returns that same image every
 * time.
 */
#include "Melodeck/Screens/DefaultAlbumImage.h"

#include "Melodeck/Screens/ScreenTexts.h"

namespace Melodeck {

const UIKit::UIImagePtr& DefaultAlbumImage() {
  static const UIKit::UIImagePtr image = UIKit::UIImage::FromBundle(ScreenTexts::DefaultAlbumImage);
  return image;
}

}  // namespace Melodeck
