#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
// libjpeg needs FILE declared first.
#include <jpeglib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/CoreGraphics/CGImageSource.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime (its header is not installed with GCC).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                          void (*free_hook)(const volatile void*));
#endif

namespace CoreGraphics {
namespace {

// A 16 x 8 picture: left half red, right half blue.
CGImagePtr TwoColourPicture() {
  CGBitmapContext context(16, 8);
  context.SetRGBFillColor(1, 0, 0, 1);
  context.FillRect({0, 0, 8, 8});
  context.SetRGBFillColor(0, 0, 1, 1);
  context.FillRect({8, 0, 8, 8});
  return context.CreateImage();
}

std::vector<std::uint8_t> EncodeJpeg(const CGImage& image) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = image.Width();
  info.image_height = image.Height();
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(image.Width() * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < image.Width(); ++x) {
      const CGColor c = image.PixelAt(x, static_cast<int>(info.next_scanline));
      row[x * 3] = static_cast<unsigned char>(c.Red * 255);
      row[x * 3 + 1] = static_cast<unsigned char>(c.Green * 255);
      row[x * 3 + 2] = static_cast<unsigned char>(c.Blue * 255);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

void ExpectTwoColours(const CGImagePtr& image) {
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 16);
  EXPECT_EQ(image->Height(), 8);
  EXPECT_GT(image->PixelAt(2, 4).Red, 0.9);
  EXPECT_GT(image->PixelAt(13, 4).Blue, 0.9);
}

TEST(CGImageSource, DecodesPngAndJpegByContent) {
  const auto picture = TwoColourPicture();
  ExpectTwoColours(CGImageSource::CreateImage(picture->EncodePng()));
  ExpectTwoColours(CGImageSource::CreateImage(EncodeJpeg(*picture)));
}

TEST(CGImageSource, BadInputGivesNull) {
  const auto png = TwoColourPicture()->EncodePng();
  const auto jpeg = EncodeJpeg(*TwoColourPicture());
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_FALSE(CGImageSource::CreateImage({}));
  EXPECT_FALSE(CGImageSource::CreateImage(garbage));
  EXPECT_FALSE(CGImageSource::CreateImage(std::span(png).first(png.size() / 2)));
  EXPECT_FALSE(CGImageSource::CreateImage(std::span(jpeg).first(jpeg.size() / 2)));
  EXPECT_FALSE(CGImageSource::CreateImage(std::span(png).first(8)));  // the signature alone
  // Given to the PNG decoder itself, bytes too few to hold the signature.
  EXPECT_FALSE(CGImageSource::DecodePng(std::vector<std::uint8_t>(png.begin(), png.begin() + 4)));
  EXPECT_FALSE(CGImageSource::CreateImageFromFile("/nonexistent/picture.png"));
}

#if defined(__SANITIZE_ADDRESS__)
// The largest single allocation while `watching` is set (the address
// sanitizer's allocation hook; it cannot be taken out again, so it stays in
// and records only while watched).
std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};
void NoteAllocation(const volatile void*, std::size_t size) {
  if (!watching) return;
  std::size_t seen = largest;
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}
void NoteRelease(const volatile void*) {}
#endif

// A PNG's chunks declare their lengths: one that claims more than the file
// holds (a damaged or hostile picture of a few bytes) is refused before the
// decoder takes its word for it and asks for that much memory. Bytes after
// the end chunk do not matter.
TEST(CGImageSource, APngChunkLongerThanTheFileIsRefusedWithoutAskingForItsLength) {
  const auto png = TwoColourPicture()->EncodePng();
  ExpectTwoColours(CGImageSource::CreateImage([&] {
    auto trailing = png;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k', '!'});
    return trailing;
  }()));

  // The signature and the header chunk, then a text chunk said to hold
  // about 1.8 GB, of which three bytes follow.
  std::vector<std::uint8_t> claiming(png.begin(), png.begin() + 8 + 25);
  claiming.insert(claiming.end(), {0x70, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 'b', 'c'});
#if defined(__SANITIZE_ADDRESS__)
  static const bool hooked = [] { return __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteRelease) != 0; }();
  ASSERT_TRUE(hooked);
  largest = 0;
  watching = true;
#endif
  EXPECT_FALSE(CGImageSource::CreateImage(claiming));
#if defined(__SANITIZE_ADDRESS__)
  watching = false;
  EXPECT_LT(largest, std::size_t{1} << 20);
#endif
}

// A width x height picture: left half red, right half blue.
CGImagePtr HalvesPicture(int width, int height) {
  CGBitmapContext context(width, height);
  context.SetRGBFillColor(1, 0, 0, 1);
  context.FillRect({0, 0, width / 2.0, static_cast<double>(height)});
  context.SetRGBFillColor(0, 0, 1, 1);
  context.FillRect({width / 2.0, 0, width / 2.0, static_cast<double>(height)});
  return context.CreateImage();
}

TEST(CGImageSource, AFittedPictureKeepsItsShapeAndColoursWithinTheBoxAndIsNeverEnlarged) {
  const auto picture = HalvesPicture(400, 200);
  const std::vector<std::uint8_t> png = picture->EncodePng();
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(*picture);
  struct Case {
    int box;
    int width, height;  // expected
  };
  const Case cases[] = {{100, 100, 50}, {30, 30, 15}, {399, 399, 200}, {400, 400, 200}, {1000, 400, 200}, {0, 400, 200}};
  for (const auto& [name, bytes] : {std::pair{"png", png}, std::pair{"jpeg", jpeg}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " in " + std::to_string(c.box));
      const auto fitted = CGImageSource::CreateFittedImage(bytes, c.box);
      ASSERT_TRUE(fitted);
      EXPECT_EQ(fitted->Width(), c.width);
      EXPECT_EQ(fitted->Height(), c.height);
      const int y = fitted->Height() / 2;
      EXPECT_GT(fitted->PixelAt(fitted->Width() / 10, y).Red, 0.9);
      EXPECT_GT(fitted->PixelAt(fitted->Width() * 9 / 10, y).Blue, 0.9);
    }
  }
}

TEST(CGImageSource, APngTooLargeToFitIsRefusedThoughItDecodesWhole) {
  const auto big = CGBitmapContext(2049, 2048).CreateImage()->EncodePng();
  EXPECT_TRUE(CGImageSource::CreateImage(big));
  EXPECT_FALSE(CGImageSource::CreateFittedImage(big, 100));
  EXPECT_TRUE(CGImageSource::CreateFittedImage(CGBitmapContext(2048, 2048).CreateImage()->EncodePng(), 100));
}

TEST(CGImageSource, RefusesPicturesBeyondTheSizeLimit) {
  auto jpeg = EncodeJpeg(*TwoColourPicture());
  // Rewrite the frame header's height and width to 20000 x 20000.
  bool patched = false;
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 20000 >> 8;
      jpeg[i + 6] = 20000 & 0xFF;
      jpeg[i + 7] = 20000 >> 8;
      jpeg[i + 8] = 20000 & 0xFF;
      patched = true;
      break;
    }
  }
  ASSERT_TRUE(patched);
  EXPECT_FALSE(CGImageSource::CreateImage(jpeg));
}

// A picture whose pixels cover every alpha level with colours at and below
// it (premultiplied values are never above alpha); `alphaOf` picks a column's
// alpha.
CGImagePtr EveryAlphaPicture(cairo_format_t format, unsigned (*alphaOf)(int column)) {
  cairo_surface_t* surface = cairo_image_surface_create(format, 256, 40);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 256; ++x) {
      const unsigned alpha = alphaOf(x);
      const unsigned red = alpha * y / 39, green = alpha * (39 - y) / 39, blue = (alpha * (x ^ y)) / 255 % (alpha + 1);
      const std::uint32_t pixel = alpha << 24 | red << 16 | green << 8 | blue;
      std::memcpy(data + y * stride + 4 * x, &pixel, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  auto image = CGImage::FromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

// The bytes cairo's own PNG writer gives for the image.
std::vector<std::uint8_t> CairoPngOf(const CGImage& image) {
  std::vector<std::uint8_t> out;
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  EXPECT_EQ(cairo_surface_write_to_png_stream(image.Surface(), append, &out), CAIRO_STATUS_SUCCESS);
  return out;
}

void ExpectSamePixels(const CGImagePtr& actual, const CGImagePtr& expected) {
  ASSERT_TRUE(actual);
  ASSERT_TRUE(expected);
  ASSERT_EQ(actual->Width(), expected->Width());
  ASSERT_EQ(actual->Height(), expected->Height());
  cairo_surface_t* a = actual->Surface();
  cairo_surface_t* e = expected->Surface();
  for (int y = 0; y < actual->Height(); ++y) {
    for (int x = 0; x < actual->Width(); ++x) {
      std::uint32_t got, want;
      std::memcpy(&got, cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a) + 4 * x, 4);
      std::memcpy(&want, cairo_image_surface_get_data(e) + y * cairo_image_surface_get_stride(e) + 4 * x, 4);
      ASSERT_EQ(got, want) << "at " << x << ", " << y;
    }
  }
}

// An image holds 32-bit pixels: surfaces of other formats, or failed ones,
// give none; the pixels of one without alpha are opaque whatever their
// unused byte holds.
TEST(CGImage, OnlySurfacesOfWholePixelsBecomeImages) {
  for (const cairo_format_t format : {CAIRO_FORMAT_A8, CAIRO_FORMAT_A1, CAIRO_FORMAT_RGB16_565}) {
    cairo_surface_t* surface = cairo_image_surface_create(format, 7, 3);
    EXPECT_FALSE(CGImage::FromSurface(surface)) << format;
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* failed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40000, 2);
  EXPECT_FALSE(CGImage::FromSurface(failed));
  cairo_surface_destroy(failed);

  cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 1);
  const std::uint32_t pixels[2] = {0x00ff0000, 0x7f0000ff};  // red, blue
  std::memcpy(cairo_image_surface_get_data(opaque), pixels, sizeof pixels);
  cairo_surface_mark_dirty(opaque);
  const auto image = CGImage::FromSurface(opaque);
  cairo_surface_destroy(opaque);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->PixelAt(0, 0), (CGColor{1, 0, 0, 1}));
  EXPECT_EQ(image->PixelAt(1, 0), (CGColor{0, 0, 1, 1}));
}

TEST(CGImage, WrittenPngsReadBackAsTheSamePixelsAsCairosWriterGives) {
  struct Case {
    const char* name;
    cairo_format_t format;
    unsigned (*alphaOf)(int column);
  };
  const Case cases[] = {
      {"translucent", CAIRO_FORMAT_ARGB32, [](int column) { return static_cast<unsigned>(column); }},
      {"opaque", CAIRO_FORMAT_ARGB32, [](int) { return 255u; }},
      {"no alpha channel", CAIRO_FORMAT_RGB24, [](int column) { return static_cast<unsigned>(column) | 1u; }},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("melodeck-png-" + std::to_string(::getpid()) + ".png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CGImagePtr picture = EveryAlphaPicture(c.format, c.alphaOf);
    ASSERT_TRUE(picture);
    const CGImagePtr fromCairo = CGImageSource::CreateImage(CairoPngOf(*picture));
    ExpectSamePixels(CGImageSource::CreateImage(picture->EncodePng()), fromCairo);
    ASSERT_TRUE(picture->WritePng(file));
    ExpectSamePixels(CGImageSource::CreateImageFromFile(file), fromCairo);
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace CoreGraphics
