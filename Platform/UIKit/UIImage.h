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

#include "Platform/CoreGraphics/CGContext.h"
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
  // The same picture, read anew and not cached: for one shown once (a
  // full-screen picture at scale 2 is 2.4 MB decoded).
  static UIImagePtr FromBundleUncached(std::string_view name);
  static UIImagePtr FromCGImage(CoreGraphics::CGImagePtr image, CGFloat scale = 1);

  // Size in points.
  CGSize Size() const noexcept;
  CGFloat Scale() const noexcept { return scale_; }
  const CoreGraphics::CGImagePtr& CGImage() const noexcept { return image_; }

  // Draw upright into the current drawing context (UIGraphicsGetCurrentContext).
  // A stretchable image keeps its caps and stretches what lies between.
  void Draw(CGPoint point) const;
  void Draw(const CGRect& rect, CGFloat alpha = 1) const;
  // Fills `rect` with the image repeated from the context's origin.
  void DrawAsPatternInRect(const CGRect& rect) const;

  // The image drawn over the whole of a new image context of `size` points
  // at scale 1 (an empty size gives a 1 x 1 transparent image).
  UIImagePtr Scale(CGSize size) const;
  // The same picture, drawn stretched: the `leftCap` points at the left and
  // the `topCap` points at the top keep their size, as do the columns right
  // of the one after the left cap and the rows below the one after the top
  // cap; that one column (row) stretches. A cap of 0 stretches the whole
  // width (height) evenly.
  UIImagePtr StretchableImage(int leftCap, int topCap) const;
  int LeftCapWidth() const noexcept { return leftCap_; }
  int TopCapHeight() const noexcept { return topCap_; }

  // PNG bytes of the image (UIImagePNGRepresentation).
  std::vector<std::uint8_t> AsPNG() const { return image_->EncodePng(); }

 private:
  UIImage(CoreGraphics::CGImagePtr image, CGFloat scale, int leftCap = 0, int topCap = 0) noexcept
      : image_(std::move(image)), scale_(scale), leftCap_(leftCap), topCap_(topCap) {}

  struct Slices {
    CGFloat source[4];
    CGFloat drawn[4];
    int count;
  };
  static Slices SliceAxis(CGFloat imageLength, int cap, CGFloat drawnLength) noexcept;
  void DrawStretched(CoreGraphics::CGContext& context, const CGRect& rect) const;

  CoreGraphics::CGImagePtr image_;
  CGFloat scale_;
  int leftCap_ = 0;
  int topCap_ = 0;
};

}  // namespace UIKit
