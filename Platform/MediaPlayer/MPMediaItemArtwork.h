#pragma once
// Stands in for the platform's now-playing artwork: an image, which the lock
// screen would show at whatever size it needs, and the file it was read from
// when there is one (the desktop's media controls show art by file). Immutable.

#include <filesystem>
#include <memory>

#include "Platform/UIKit/UIImage.h"

namespace MediaPlayer {

class MPMediaItemArtwork {
 public:
  explicit MPMediaItemArtwork(UIKit::UIImagePtr image, std::filesystem::path file = {})
      : image_(std::move(image)), file_(std::move(file)) {}

  UIKit::CGRect Bounds() const noexcept { return {{0, 0}, image_ ? image_->Size() : UIKit::CGSize()}; }
  // The image scaled to fit `size`, keeping its proportions.
  UIKit::UIImagePtr ImageWithSize(UIKit::CGSize size) const;
  const UIKit::UIImagePtr& Image() const noexcept { return image_; }
  // Empty when the image has no file of its own.
  const std::filesystem::path& File() const noexcept { return file_; }

 private:
  UIKit::UIImagePtr image_;
  std::filesystem::path file_;
};

}  // namespace MediaPlayer
