#pragma once
// Stands in for the platform's bitmap image: an immutable grid of pixels
// (premultiplied ARGB, 8 bits per component) held in a Cairo image surface.
//
// Images are shared by std::shared_ptr<const CGImage> and never change once
// made, so any thread may read or draw one. Decoding lives in CGImageSource.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Platform/CoreGraphics/CGColor.h"

namespace CoreGraphics {

class CGImage {
 public:
  // Takes a new reference to `surface`, an image surface in ARGB32 (or
  // RGB24: opaque) format that nobody draws into afterwards; nullptr for a
  // failed surface or any other kind or format.
  static std::shared_ptr<const CGImage> FromSurface(cairo_surface_t* surface);
  ~CGImage();
  CGImage(const CGImage&) = delete;
  CGImage& operator=(const CGImage&) = delete;

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }

  // A copy of the pixels of the rectangle (x, y, width, height) from the
  // top-left corner, cut to the image; nullptr when nothing is left.
  std::shared_ptr<const CGImage> Cropped(int x, int y, int width, int height) const;

  // The pixel at (x, y) from the top-left corner, un-premultiplied.
  CGColor PixelAt(int x, int y) const noexcept;

  // The image as a PNG file or in memory; false / empty on failure.
  bool WritePng(const std::filesystem::path& path) const;
  std::vector<std::uint8_t> EncodePng() const;

  // For drawing: the surface must not be drawn into.
  cairo_surface_t* Surface() const noexcept { return surface_; }

 private:
  explicit CGImage(cairo_surface_t* surface) noexcept;

  cairo_surface_t* surface_;
  int width_;
  int height_;
};

using CGImagePtr = std::shared_ptr<const CGImage>;

}  // namespace CoreGraphics
