/*
 * Draws square album art and returns it as PNG bytes. A hash of the art key sets two colours, a
 * ring spacing and a ring centre. Each pixel blends the two colours along the diagonal and is
 * darkened to 75% where it falls on a ring. The finished rows go to PngWriter, which owns the
 * libpng structures. EncodeRows turns any libpng error, signalled by longjmp, into a false result,
 * and Write turns that into an exception.
 */
#include "tools/music-service/ArtRenderer.h"

#include <png.h>

#include <csetjmp>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tools/music-service/StableHash.h"

namespace LocalService {
namespace {

struct Colour {
  double Red, Green, Blue;
};

Colour ColourFrom(std::uint32_t bits) {
  // Uses the low three bytes as red, green and blue from 0 to 255: 0x00336699 gives red 153, green
  // 102 and blue 51; the top byte is ignored.
  return {static_cast<double>(bits & 0xFF), static_cast<double>((bits >> 8) & 0xFF),
          static_cast<double>((bits >> 16) & 0xFF)};
}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  // The io pointer is the std::string that EncodeRows registered, so the encoded bytes build up in
  // memory.
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Appending to a string leaves nothing to flush.
void NoFlush(png_structp) {}

// libpng reports errors by longjmp back to the setjmp here. Nothing in this
// function has a destructor, so jumping out of libpng skips none.
bool EncodeRows(png_structp png, png_infop info, std::string* out, png_bytepp rows, png_uint_32 pixels) {
  // setjmp returns non-zero when libpng jumps back after an error, so any failure in the calls
  // below ends here with false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToString, NoFlush);
  // A square image with 8 bits for each of three RGB channels and no interlacing, matching the
  // 3-byte pixels that RenderAlbumArt fills.
  png_set_IHDR(png, info, pixels, pixels, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

class PngWriter {
 public:
  // The constructor throws if either structure cannot be made, so it cleans up itself; the
  // destructor does not run after a constructor throws.
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      png_destroy_write_struct(&png_, &info_);
      throw std::runtime_error("cannot start the PNG encoder");
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  // Copies are deleted, since two owners would each destroy the same libpng structures.
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // `rows` must hold `pixels` pointers, each to pixels × 3 bytes.
  std::string Write(std::vector<png_bytep>& rows, int pixels) {
    std::string out;
    if (!EncodeRows(png_, info_, &out, rows.data(), static_cast<png_uint_32>(pixels))) {
      throw std::runtime_error("the PNG encoder failed");
    }
    return out;
  }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::string RenderAlbumArt(std::string_view artKey, int pixels) {
  const std::uint64_t hash = StableHash(artKey);
  // `from` uses the hash's low 24 bits and `to` uses bits 24 to 47 (ColourFrom keeps only 24 bits
  // of each).
  const Colour from = ColourFrom(static_cast<std::uint32_t>(hash));
  const Colour to = ColourFrom(static_cast<std::uint32_t>(hash >> 24));
  // Four hash bits set a ring spacing from 0.06 to 0.21, and three bits each set the centre from
  // 0.3 to 0.65 on each axis, measured in image widths.
  const double ringSpacing = 0.06 + static_cast<double>((hash >> 48) & 0xF) / 100;
  const double centreX = 0.3 + static_cast<double>((hash >> 52) & 0x7) / 20;
  const double centreY = 0.3 + static_cast<double>((hash >> 56) & 0x7) / 20;

  const auto size = static_cast<std::size_t>(pixels);
  std::vector<png_byte> image(size * size * 3);
  std::vector<png_bytep> rows(size);
  for (std::size_t y = 0; y < size; ++y) {
    rows[y] = image.data() + y * size * 3;
    for (std::size_t x = 0; x < size; ++x) {
      // u and v run from 0 up to just below 1, so mix goes from 0 at the top-left to nearly 1 at
      // the bottom-right.
      const double u = static_cast<double>(x) / static_cast<double>(size);
      const double v = static_cast<double>(y) / static_cast<double>(size);
      const double mix = (u + v) / 2;
      const double distance = std::hypot(u - centreX, v - centreY);
      // With a spacing of 0.09, distances whose remainder is below 0.03 lie on a ring and are
      // drawn at 75% brightness.
      const double ring = std::fmod(distance, ringSpacing) < ringSpacing / 3 ? 0.75 : 1.0;
      png_bytep pixel = rows[y] + x * 3;
      // A blend of two values from 0 to 255, scaled by at most 1, stays within a byte.
      pixel[0] = static_cast<png_byte>((from.Red * (1 - mix) + to.Red * mix) * ring);
      pixel[1] = static_cast<png_byte>((from.Green * (1 - mix) + to.Green * mix) * ring);
      pixel[2] = static_cast<png_byte>((from.Blue * (1 - mix) + to.Blue * mix) * ring);
    }
  }
  PngWriter writer;
  return writer.Write(rows, pixels);
}

}  // namespace LocalService
