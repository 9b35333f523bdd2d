#pragma once
// Stands in for the platform's image: a decoded bitmap with a scale (pixels
// per point), so a 64 x 64 pixel picture at scale 2 is 32 x 32 points.
//
// Images come from PNG or JPEG bytes, files, the program's compiled-in
// resources (by name, preferring the "@2x" variant when the main screen's
// scale is 2) or drawing. A picture that cannot be read gives nullptr.
// Immutable; shared by std::shared_ptr<const UIImage>; any thread may read
// or draw one, but FromBundle's cache is for the main thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

class UIImage;
using UIImagePtr = std::shared_ptr<const UIImage>;

class UIImage {
 public:
  // From PNG or JPEG bytes, at scale 1.
  static UIImagePtr LoadFromData(std::span<const std::uint8_t> data, CGFloat scale = 1);
  // From a file; when the main screen's scale is 2, "name@2x.ext" beside it
  // is preferred and read at scale 2.
  static UIImagePtr FromFile(const std::filesystem::path& path);
  // From the compiled-in resources, by file name with or without ".png";
  // cached per name and scale.
  static UIImagePtr FromBundle(std::string_view name);
  static UIImagePtr FromCGImage(CoreGraphics::CGImagePtr image, CGFloat scale = 1);

  // Size in points.
  CGSize Size() const noexcept;
  CGFloat Scale() const noexcept { return scale_; }
  const CoreGraphics::CGImagePtr& CGImage() const noexcept { return image_; }

  // Draw upright into the current drawing context (UIGraphicsGetCurrentContext).
  void Draw(CGPoint point) const;
  void Draw(const CGRect& rect, CGFloat alpha = 1) const;

  // PNG bytes of the image (UIImagePNGRepresentation).
  std::vector<std::uint8_t> AsPNG() const { return image_->EncodePng(); }

 private:
  UIImage(CoreGraphics::CGImagePtr image, CGFloat scale) noexcept : image_(std::move(image)), scale_(scale) {}

  CoreGraphics::CGImagePtr image_;
  CGFloat scale_;
};

}  // namespace UIKit
