#include <gtest/gtest.h>

#include <cstdio>
// libjpeg needs FILE declared first.
#include <jpeglib.h>

#include <vector>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/CoreGraphics/CGImageSource.h"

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
  EXPECT_FALSE(CGImageSource::CreateImageFromFile("/nonexistent/picture.png"));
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

}  // namespace
}  // namespace CoreGraphics
