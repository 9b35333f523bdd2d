/*
 * Scales the artwork's image into a new image that fits a requested size, by drawing it into an
 * offscreen image context.
 */
#include "Platform/MediaPlayer/MPMediaItemArtwork.h"

#include <algorithm>

#include "Platform/UIKit/UIGraphics.h"

namespace MediaPlayer {

UIKit::UIImagePtr MPMediaItemArtwork::ImageWithSize(UIKit::CGSize size) const {
  // With no image, or an empty requested size, the result is null instead of a zero-sized context.
  if (!image_ || size.IsEmpty()) return nullptr;
  const UIKit::CGSize own = image_->Size();
  if (own.IsEmpty()) return nullptr;
  // The smaller of the two ratios keeps the proportions. For example, a 400x200 image asked for
  // 100x100 gets fit 0.25 and comes out 100x50.
  const UIKit::CGFloat fit = std::min(size.Width / own.Width, size.Height / own.Height);
  const UIKit::CGSize target(own.Width * fit, own.Height * fit);
  // The image's own scale keeps the pixel density of the result equal to the source's.
  UIKit::UIGraphicsBeginImageContextWithOptions(target, false, image_->Scale());
  image_->Draw(UIKit::CGRect({0, 0}, target));
  UIKit::UIImagePtr scaled = UIKit::UIGraphicsGetImageFromCurrentImageContext();
  UIKit::UIGraphicsEndImageContext();
  return scaled;
}

}  // namespace MediaPlayer
