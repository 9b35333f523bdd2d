#pragma once
// Stands in for the platform's bitmap context: a drawing context over its own
// premultiplied-RGBA pixel buffer (device RGB, 8 bits per component, alpha
// last), whose contents can become an image.
//
// Its user space starts with the origin at the bottom-left corner, one unit
// per pixel, y up, as the platform's bitmap contexts do. A toolkit image
// context flips and scales it to points.

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {

class CGBitmapContext : public CGContext {
 public:
  // A transparent bitmap of at least 1 x 1 pixels.
  CGBitmapContext(int widthPixels, int heightPixels);

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  int BytesPerRow() const noexcept;

  // A copy of the pixels as they are now; later drawing does not change it.
  // Nothing when the bitmap has no pixels: larger than an image surface can
  // be (32767 pixels a side), or out of memory; drawing into it then does
  // nothing.
  CGImagePtr CreateImage() const;

 private:
  CGBitmapContext(CairoSurfacePtr surface, int width, int height);

  CairoSurfacePtr surface_;
  int width_;
  int height_;
};

}  // namespace CoreGraphics
