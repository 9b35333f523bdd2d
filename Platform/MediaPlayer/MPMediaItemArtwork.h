#pragma once
// Stands in for the platform's now-playing artwork: an image, which the lock
// screen would show at whatever size it needs. Immutable.

#include <memory>

#include "Platform/UIKit/UIImage.h"

namespace MediaPlayer {

class MPMediaItemArtwork {
 public:
  explicit MPMediaItemArtwork(UIKit::UIImagePtr image) : image_(std::move(image)) {}

  UIKit::CGRect Bounds() const noexcept { return {{0, 0}, image_ ? image_->Size() : UIKit::CGSize()}; }
  // The image scaled to fit `size`, keeping its proportions.
  UIKit::UIImagePtr ImageWithSize(UIKit::CGSize size) const;
  const UIKit::UIImagePtr& Image() const noexcept { return image_; }

 private:
  UIKit::UIImagePtr image_;
};

}  // namespace MediaPlayer
