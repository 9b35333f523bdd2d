#include "Platform/CoreGraphics/CGImageSource.h"

#include <csetjmp>
#include <cstdio>
// The JPEG headers need FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {
namespace {

bool WithinLimits(long width, long height) {
  return width > 0 && height > 0 && width <= CGImageSource::kMaxSide && height <= CGImageSource::kMaxSide &&
         width * height <= CGImageSource::kMaxPixels;
}

// Writes RGB rows into a new ARGB32 surface (opaque).
CGImagePtr SurfaceFromRgb(const std::uint8_t* pixels, int width, int height) {
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * width * 3;
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < width; ++x, in += 3) {
      out[x] = 0xFF000000u | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return CGImage::FromSurface(surface.get());
}

// Whether every chunk of the PNG `data` up to its end chunk lies within
// `data`. The decoder takes a chunk's declared length at its word and asks
// for that much memory before it reads the chunk, so a few damaged (or
// hostile) bytes could claim gigabytes; a file whose chunk runs past its end
// is cut short, and the decode refuses it anyway. Bytes after the end chunk
// are not looked at; bytes too few for the signature hold no chunk.
bool ChunksWithin(std::span<const std::uint8_t> data) {
  constexpr std::size_t kSignature = 8, kHead = 8, kCrc = 4;
  if (data.size() < kSignature) return false;
  std::size_t at = kSignature;
  while (data.size() - at >= kHead) {
    const std::size_t length = std::size_t{data[at]} << 24 | std::size_t{data[at + 1]} << 16 |
                               std::size_t{data[at + 2]} << 8 | data[at + 3];
    if (length + kCrc > data.size() - at - kHead) return false;
    const bool end = std::memcmp(&data[at + 4], "IEND", 4) == 0;
    at += kHead + length + kCrc;
    if (end) break;
  }
  return true;
}

// A copy of `image` that fits within maxSide x maxSide (the image itself
// when it does already), scaled down with the drawing library's area filter.
CGImagePtr FitWithin(CGImagePtr image, int maxSide) {
  if (!image || maxSide <= 0) return image;
  const int width = image->Width(), height = image->Height();
  if (width <= maxSide && height <= maxSide) return image;
  const double scale = static_cast<double>(maxSide) / std::max(width, height);
  const int fittedWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxSide);
  const int fittedHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxSide);
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fittedWidth, fittedHeight));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  {
    CairoPtr cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), static_cast<double>(fittedWidth) / width, static_cast<double>(fittedHeight) / height);
    cairo_set_source_surface(cr.get(), image->Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  }
  return CGImage::FromSurface(surface.get());
}

// The decoder's reduction (1, 2, 4 or 8) that keeps the longer side of a
// width x height picture at least maxSide (1 when maxSide <= 0).
unsigned JpegReduction(long width, long height, int maxSide) {
  if (maxSide <= 0) return 1;
  const long longer = std::max(width, height);
  for (unsigned reduction : {8u, 4u, 2u}) {
    if ((longer + reduction - 1) / reduction >= maxSide) return reduction;
  }
  return 1;
}

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

// Warnings are dropped, except a premature end of data: a truncated file
// is refused rather than shown with a grey lower part.
void JpegWarning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegFail(info);
}

// The decoder's state lives on the heap behind a pointer that does not change
// after setjmp, so nothing the error jump skips over is left indeterminate.
struct JpegState {
  jpeg_decompress_struct info{};
  JpegErrorManager errors{};
  std::vector<std::uint8_t> pixels;
  bool created = false;
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

}  // namespace

CGImagePtr CGImageSource::CreateImage(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= sizeof kPng && std::memcmp(data.data(), kPng, sizeof kPng) == 0) return DecodePng(data);
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data);
  return nullptr;
}

CGImagePtr CGImageSource::CreateFittedImage(std::span<const std::uint8_t> data, int maxSide) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= sizeof kPng && std::memcmp(data.data(), kPng, sizeof kPng) == 0) return DecodePng(data, maxSide);
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data, maxSide);
  return nullptr;
}

CGImagePtr CGImageSource::CreateImageFromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  return CreateImage(bytes);
}

CGImagePtr CGImageSource::DecodePng(std::span<const std::uint8_t> data, int maxSide) {
  static_assert(std::endian::native == std::endian::little, "BGRA bytes are the drawing library's ARGB words");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!ChunksWithin(data)) return nullptr;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return nullptr;
  const long pixels = static_cast<long>(image.width) * image.height;
  if (!WithinLimits(image.width, image.height) || (maxSide > 0 && pixels > kMaxFittedPngPixels)) {
    png_image_free(&image);
    return nullptr;
  }
  // Decoded straight into the surface, so the picture is held once.
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    png_image_free(&image);
    return nullptr;
  }
  cairo_surface_flush(surface.get());
  unsigned char* pixelData = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_finish_read(&image, nullptr, pixelData, stride, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  // The decoder gives straight alpha; the surface holds premultiplied words.
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixelData + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = row[x];
      const std::uint32_t a = pixel >> 24;
      if (a == 255) continue;
      const std::uint32_t r = ((pixel >> 16 & 0xFF) * a + 127) / 255, g = ((pixel >> 8 & 0xFF) * a + 127) / 255,
                          b = ((pixel & 0xFF) * a + 127) / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return FitWithin(CGImage::FromSurface(surface.get()), maxSide);
}

CGImagePtr CGImageSource::DecodeJpeg(std::span<const std::uint8_t> data, int maxSide) {
  auto state = std::make_unique<JpegState>();
  state->info.err = jpeg_std_error(&state->errors.base);
  state->errors.base.error_exit = JpegFail;
  state->errors.base.emit_message = JpegWarning;
  if (setjmp(state->errors.jump)) return nullptr;
  jpeg_create_decompress(&state->info);
  state->created = true;
  state->info.mem->max_memory_to_use = kMaxJpegWorkingBytes;
  jpeg_mem_src(&state->info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&state->info, TRUE) != JPEG_HEADER_OK) return nullptr;
  if (!WithinLimits(state->info.image_width, state->info.image_height)) return nullptr;
  state->info.out_color_space = JCS_RGB;
  state->info.scale_num = 1;
  state->info.scale_denom = JpegReduction(state->info.image_width, state->info.image_height, maxSide);
  jpeg_start_decompress(&state->info);
  const int width = static_cast<int>(state->info.output_width), height = static_cast<int>(state->info.output_height);
  if (state->info.output_components != 3) return nullptr;
  state->pixels.resize(static_cast<std::size_t>(width) * height * 3);
  while (state->info.output_scanline < state->info.output_height) {
    JSAMPROW row = state->pixels.data() + static_cast<std::size_t>(state->info.output_scanline) * width * 3;
    if (jpeg_read_scanlines(&state->info, &row, 1) != 1) return nullptr;
  }
  jpeg_finish_decompress(&state->info);
  return FitWithin(SurfaceFromRgb(state->pixels.data(), width, height), maxSide);
}

}  // namespace CoreGraphics
