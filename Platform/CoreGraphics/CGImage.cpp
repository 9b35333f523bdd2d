#include "Platform/CoreGraphics/CGImage.h"

#include <algorithm>

#include <cstring>
#include <fstream>

namespace CoreGraphics {

std::shared_ptr<const CGImage> CGImage::FromSurface(cairo_surface_t* surface) {
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface);
  return std::shared_ptr<const CGImage>(new CGImage(cairo_surface_reference(surface)));
}

CGImage::CGImage(cairo_surface_t* surface) noexcept
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {}

CGImage::~CGImage() { cairo_surface_destroy(surface_); }

std::shared_ptr<const CGImage> CGImage::Cropped(int x, int y, int width, int height) const {
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, width_), bottom = std::min(y + height, height_);
  if (right <= left || bottom <= top) return nullptr;
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
  cairo_t* cr = cairo_create(copy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface_, -left, -top);
  cairo_paint(cr);
  cairo_destroy(cr);
  auto image = FromSurface(copy);
  cairo_surface_destroy(copy);
  return image;
}

CGColor CGImage::PixelAt(int x, int y) const noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  std::uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, 4);
  const double a = (pixel >> 24) / 255.0;
  if (a == 0) return {0, 0, 0, 0};
  return {((pixel >> 16) & 0xFF) / 255.0 / a, ((pixel >> 8) & 0xFF) / 255.0 / a, (pixel & 0xFF) / 255.0 / a, a};
}

bool CGImage::WritePng(const std::filesystem::path& path) const {
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> CGImage::EncodePng() const {
  std::vector<std::uint8_t> out;
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(surface_, append, &out) != CAIRO_STATUS_SUCCESS) out.clear();
  return out;
}

}  // namespace CoreGraphics
