#include "Platform/CoreGraphics/CGImage.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>

namespace CoreGraphics {
namespace {

// PNGs are written with libpng rather than cairo's own writer, which
// compresses at zlib's default level: a screen-sized picture then took
// longer to write than to draw. The pixels are the ones cairo's writer
// stores (straight alpha, rounded as it rounds; no alpha channel when every
// pixel is opaque, or for RGB24), only compressed faster and larger. Rows
// go in unfiltered: on screens (runs of flat colour) that is both faster
// and smaller than filtering them.
constexpr int kPngCompressionLevel = 1;

bool IsOpaque(const unsigned char* data, int stride, int width, int height) noexcept {
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + 4 * x, 4);
      if ((pixel >> 24) != 0xFF) return false;
    }
  }
  return true;
}

// One row of native-endian premultiplied ARGB as PNG bytes: RGBA with
// straight alpha, or RGB when `withAlpha` is false.
void PngRowOf(const unsigned char* row, int width, bool withAlpha, unsigned char* out) noexcept {
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    const unsigned alpha = withAlpha ? pixel >> 24 : 0xFF;
    const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    if (alpha == 0) {
      out[0] = out[1] = out[2] = 0;
    } else if (alpha == 0xFF) {
      out[0] = static_cast<unsigned char>(red);
      out[1] = static_cast<unsigned char>(green);
      out[2] = static_cast<unsigned char>(blue);
    } else {
      out[0] = static_cast<unsigned char>((red * 255 + alpha / 2) / alpha);
      out[1] = static_cast<unsigned char>((green * 255 + alpha / 2) / alpha);
      out[2] = static_cast<unsigned char>((blue * 255 + alpha / 2) / alpha);
    }
    if (withAlpha) {
      out[3] = static_cast<unsigned char>(alpha);
      out += 4;
    } else {
      out += 3;
    }
  }
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool appended = true;
  try {
    bytes->insert(bytes->end(), data, data + length);
  } catch (...) {
    appended = false;
  }
  // libpng's error jumps: never from inside a handler.
  if (!appended) png_error(png, "out of memory");
}

// Writes the rows through libpng into `out`. Everything it needs is made
// by the caller: libpng's error jump must skip no destructor.
bool WritePngRows(png_structp png, png_infop info, cairo_surface_t* surface, bool withAlpha, png_bytep row,
                  std::vector<std::uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  png_set_write_fn(png, out, AppendPngBytes, nullptr);
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color_16 white{};
  white.red = white.green = white.blue = white.gray = 0xFF;
  png_set_bKGD(png, info, &white);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    PngRowOf(data + static_cast<std::ptrdiff_t>(y) * stride, width, withAlpha, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

// The surface (ARGB32 or RGB24) as PNG bytes; empty on failure.
std::vector<std::uint8_t> PngBytesOf(cairo_surface_t* surface) {
  std::vector<std::uint8_t> out;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const bool withAlpha = format == CAIRO_FORMAT_ARGB32 &&
                         !IsOpaque(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                                   width, cairo_image_surface_get_height(surface));
  std::vector<png_byte> row(static_cast<std::size_t>(width) * (withAlpha ? 4 : 3));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  const bool written = info != nullptr && WritePngRows(png, info, surface, withAlpha, row.data(), &out);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  if (!written) out.clear();
  return out;
}

}  // namespace

std::shared_ptr<const CGImage> CGImage::FromSurface(cairo_surface_t* surface) {
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return nullptr;
  }
  // Everything that reads an image's pixels reads 32-bit words.
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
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
  // Without alpha the top byte is unused.
  if (cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24) pixel |= 0xFF000000u;
  const double a = (pixel >> 24) / 255.0;
  if (a == 0) return {0, 0, 0, 0};
  return {((pixel >> 16) & 0xFF) / 255.0 / a, ((pixel >> 8) & 0xFF) / 255.0 / a, (pixel & 0xFF) / 255.0 / a, a};
}

bool CGImage::WritePng(const std::filesystem::path& path) const {
  const std::vector<std::uint8_t> bytes = PngBytesOf(surface_);
  if (bytes.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

std::vector<std::uint8_t> CGImage::EncodePng() const { return PngBytesOf(surface_); }

}  // namespace CoreGraphics
