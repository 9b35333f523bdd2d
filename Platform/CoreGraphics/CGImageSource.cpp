#include "Platform/CoreGraphics/CGImageSource.h"

#include <csetjmp>
#include <cstdio>
// The JPEG headers need FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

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

// Writes non-premultiplied RGBA (or RGB when `channels` is 3) rows into a
// new ARGB32 surface.
CGImagePtr SurfaceFromRgba(const std::uint8_t* pixels, int width, int height, int channels) {
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * width * channels;
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < width; ++x, in += channels) {
      const std::uint32_t a = channels == 4 ? in[3] : 255;
      const std::uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
      out[x] = a << 24 | r << 16 | g << 8 | b;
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

CGImagePtr CGImageSource::CreateImageFromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  return CreateImage(bytes);
}

CGImagePtr CGImageSource::DecodePng(std::span<const std::uint8_t> data) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!ChunksWithin(data)) return nullptr;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return nullptr;
  if (!WithinLimits(image.width, image.height)) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return SurfaceFromRgba(pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 4);
}

CGImagePtr CGImageSource::DecodeJpeg(std::span<const std::uint8_t> data) {
  auto state = std::make_unique<JpegState>();
  state->info.err = jpeg_std_error(&state->errors.base);
  state->errors.base.error_exit = JpegFail;
  state->errors.base.emit_message = JpegWarning;
  if (setjmp(state->errors.jump)) return nullptr;
  jpeg_create_decompress(&state->info);
  state->created = true;
  jpeg_mem_src(&state->info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&state->info, TRUE) != JPEG_HEADER_OK) return nullptr;
  if (!WithinLimits(state->info.image_width, state->info.image_height)) return nullptr;
  state->info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&state->info);
  const int width = static_cast<int>(state->info.output_width), height = static_cast<int>(state->info.output_height);
  if (state->info.output_components != 3) return nullptr;
  state->pixels.resize(static_cast<std::size_t>(width) * height * 3);
  while (state->info.output_scanline < state->info.output_height) {
    JSAMPROW row = state->pixels.data() + static_cast<std::size_t>(state->info.output_scanline) * width * 3;
    if (jpeg_read_scanlines(&state->info, &row, 1) != 1) return nullptr;
  }
  jpeg_finish_decompress(&state->info);
  return SurfaceFromRgba(state->pixels.data(), width, height, 3);
}

}  // namespace CoreGraphics
