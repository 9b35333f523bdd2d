/*
 * Paint first checks whether a placement qualifies. If it does, Paint looks it up in a
 * most-recently-used-first list keyed by image, filter and exact matrix. A first sighting only
 * adds an entry without pixels and returns false. The second sighting scales the image once into a
 * device-sized surface, charges its bytes and evicts kept pixels from the back. Every later paint
 * puts those pixels on under an identity matrix at their whole-pixel offset, as a copy when they
 * are opaque and the conditions allow.
 */
#include "Platform/CoreGraphics/ScaledImageCache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Platform/CoreGraphics/ResampledPaint.h"

namespace CoreGraphics {
namespace {

// Budget of the shared cache, counted as 4 bytes per ARGB32 pixel.
constexpr std::size_t kBudgetBytes = 24u << 20;
constexpr std::size_t kMostSeen = 64;  // placements painted once, remembered
constexpr double kLargestSide = 8192;

bool Whole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

// Reads each pixel's top byte, which holds alpha in cairo's native-endian ARGB32, and stops at the
// first pixel below full alpha.
bool Opaque(cairo_surface_t* pixels) {
  const unsigned char* data = cairo_image_surface_get_data(pixels);
  const int stride = cairo_image_surface_get_stride(pixels), width = cairo_image_surface_get_width(pixels);
  for (int y = 0; y < cairo_image_surface_get_height(pixels); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      if ((row[x] >> 24) != 0xff) return false;
    }
  }
  return true;
}

// Whether `cr`'s clip (in device space: an identity matrix) is a set of
// rectangles on whole pixels, which leave each pixel wholly in or out.
bool ClipOnWholePixels(cairo_t* cr) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  // A clip that cairo cannot list as rectangles fails here, and counts as not whole.
  bool whole = list->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; whole && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    whole = Whole(r.x) && Whole(r.y) && Whole(r.width) && Whole(r.height);
  }
  cairo_rectangle_list_destroy(list);
  return whole;
}

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

}  // namespace

ScaledImageCache& ScaledImageCache::Shared() {
  static ScaledImageCache cache(kBudgetBytes);
  return cache;
}

std::size_t ScaledImageCache::BytesKept() const { return bytes_; }

CairoSurfacePtr ScaledImageCache::Scale(cairo_surface_t* image, const cairo_matrix_t& toDevice, cairo_filter_t filter,
                                        int x, int y, int width, int height) {
  // The surface is exactly the device box of the image. Translating by -x, -y puts the box origin
  // at (0, 0). The flush at the end makes the pixels readable by Opaque.
  CairoSurfacePtr pixels(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  CairoPtr cr(cairo_create(pixels.get()));
  cairo_translate(cr.get(), -x, -y);
  cairo_transform(cr.get(), &toDevice);
  cairo_rectangle(cr.get(), 0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
  cairo_clip(cr.get());
  cairo_set_source_surface(cr.get(), image, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), filter);
  cairo_paint(cr.get());
  cairo_surface_flush(pixels.get());
  return pixels;
}

bool ScaledImageCache::Paint(cairo_t* cr, cairo_surface_t* image, cairo_filter_t filter, double alpha) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || (std::abs(m.xx) == 1 && std::abs(m.yy) == 1)) return false;  // turned, or a copy
  // Only image surfaces have the width, height and pixels read below.
  if (!SamplesExactly(m) || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const double imageWidth = cairo_image_surface_get_width(image), imageHeight = cairo_image_surface_get_height(image);
  // A negative scale mirrors, putting m.x0 at the far edge. E.g. xx = 640/75 with x0 = 10 spans x
  // from 10 to 650.
  const double x0 = std::min(m.x0, m.x0 + m.xx * imageWidth), x1 = std::max(m.x0, m.x0 + m.xx * imageWidth);
  const double y0 = std::min(m.y0, m.y0 + m.yy * imageHeight), y1 = std::max(m.y0, m.y0 + m.yy * imageHeight);
  if (!Whole(x0) || !Whole(x1) || !Whole(y0) || !Whole(y1)) return false;
  if (x1 - x0 < 1 || y1 - y0 < 1 || x1 - x0 > kLargestSide || y1 - y0 > kLargestSide) return false;
  if (std::abs(x0) > 1e6 || std::abs(y0) > 1e6) return false;
  const int x = static_cast<int>(std::round(x0)), y = static_cast<int>(std::round(y0));
  const int width = static_cast<int>(std::round(x1 - x0)), height = static_cast<int>(std::round(y1 - y0));
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // At most half the budget, so a newly kept entry always fits after the entries behind it are
  // evicted.
  if (bytes > budget_ / 2) return false;

  cairo_surface_t* pixels = nullptr;
  bool opaque = false;
  {
    auto it = entries_.begin();
    for (; it != entries_.end(); ++it) {
      // A hit needs an exactly equal matrix; a placement moved by any amount is a new entry.
      if (it->image.get() == image && it->filter == filter && SameMatrix(it->toDevice, m)) break;
    }
    if (it == entries_.end()) {
      // Seen once: remembered, painted by the caller.
      entries_.push_front({CairoSurfacePtr(cairo_surface_reference(image)), m, filter, x, y, nullptr, 0, false});
      // Past kMostSeen entries without pixels, the least recently used of them goes, and kept
      // pixels are not touched. The new front entry has no pixels, so the scan stops there at the
      // latest.
      if (++seen_ > kMostSeen) {
        for (auto last = std::prev(entries_.end());; --last) {
          if (!last->pixels) {
            entries_.erase(last);
            --seen_;
            break;
          }
        }
      }
      return false;
    }
    // splice moves the entry to the front without invalidating `it`.
    entries_.splice(entries_.begin(), entries_, it);
    if (!it->pixels) {
      it->pixels = Scale(image, m, filter, x, y, width, height);
      it->bytes = bytes;
      it->opaque = Opaque(it->pixels.get());
      bytes_ += bytes;
      // The entry now has pixels, so it no longer counts among the seen-once entries.
      --seen_;
      // Evicts kept pixels from the back, skipping entries without pixels. The check against half
      // the budget stops this before it reaches `it`.
      while (bytes_ > budget_) {
        auto last = std::prev(entries_.end());
        while (!last->pixels) --last;
        bytes_ -= last->bytes;
        entries_.erase(last);
      }
    }
    pixels = it->pixels.get();
    opaque = it->opaque;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // Under the identity matrix, with whole x and y, each kept pixel lands on one device pixel.
  cairo_set_source_surface(cr, pixels, x, y);
  if (opaque && alpha >= 1 && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER && ClipOnWholePixels(cr)) {
    // Opaque pixels put over anything are those pixels. The copy reaches
    // past its source, so it is kept to it (the caller's path, in device
    // space here, is put back after the clip took it).
    CairoPathPtr path(cairo_copy_path(cr));
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_append_path(cr, path.get());
  } else {
    cairo_paint_with_alpha(cr, alpha);
  }
  // Brings back the caller's matrix, operator and clip.
  cairo_restore(cr);
  return true;
}

}  // namespace CoreGraphics
