#pragma once
// Keeps the device pixels of images drawn scaled, for an image drawn again
// and again at the same place and size (a layer's contents, redrawn each
// time something over it changes): painting the kept pixels 1:1 is a copy,
// where scaling is a filtered fetch of every pixel.
//
// A placement is kept the second time it is painted (a one-off scaling,
// such as a picture resized once, costs nothing more), and only when the
// image box lands on whole device pixels through an axis-aligned scaling
// whose filter samples fall exactly on 16.16 fixed point positions (75 or
// 300 pixels scaled to 640, not 37 to 150). There the scaled pixels do not
// depend on the clip or offset of the painting, so painting the kept pixels
// gives exactly the pixels scaling the image gives. Others are left to the
// caller. Kept pixels that are all opaque are copied where painting them
// over would give the same pixels (full alpha, the over operator, a clip
// on whole pixels): a copy reads nothing of what is beneath.
// Bounded by a byte budget, the least recently used dropped first; an entry
// holds a reference to the image's pixels, so an address is never taken for
// another image's.
//
// Thread: one thread per instance, as the kept pixels are painted without a
// lock; Shared() is the main thread's (drawing elsewhere scales directly).

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>

#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {

class ScaledImageCache {
 public:
  // The main thread's.
  static ScaledImageCache& Shared();

  explicit ScaledImageCache(std::size_t budgetBytes) : budget_(budgetBytes) {}
  ScaledImageCache(const ScaledImageCache&) = delete;
  ScaledImageCache& operator=(const ScaledImageCache&) = delete;

  // Paints `image` (pixel (0, 0) at the user space origin, one pixel per
  // unit), filtered as `filter` with its edges padded, at `alpha` through
  // `cr`'s transform and clip, from kept pixels when the placement allows.
  // False when it does not: nothing was painted.
  bool Paint(cairo_t* cr, cairo_surface_t* image, cairo_filter_t filter, double alpha);

  std::size_t BytesKept() const;

 private:
  struct Entry {
    CairoSurfacePtr image;  // a reference: keeps the address for this image
    cairo_matrix_t toDevice;
    cairo_filter_t filter;
    int x, y;  // the kept pixels' place on the device
    CairoSurfacePtr pixels;  // empty while the placement was seen once
    std::size_t bytes;
    bool opaque;  // every kept pixel has full alpha
  };

  static CairoSurfacePtr Scale(cairo_surface_t* image, const cairo_matrix_t& toDevice, cairo_filter_t filter, int x,
                               int y, int width, int height);

  const std::size_t budget_;
  std::list<Entry> entries_;  // most recently used first
  std::size_t bytes_ = 0;
  std::size_t seen_ = 0;  // entries without pixels
};

}  // namespace CoreGraphics
