// Decodes arbitrary bytes as a picture (PNG, JPEG or neither), whole and
// fitted to a small box: album art and images come from the network and from
// files.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/CoreGraphics/CGImageSource.h"

namespace {

constexpr int kBox = 40;

// A fitted picture is within the box and never larger than the whole one.
void CheckFitted(const CoreGraphics::CGImagePtr& fitted, const CoreGraphics::CGImagePtr& whole) {
  if (!fitted) return;
  if (fitted->Width() <= 0 || fitted->Height() <= 0 || fitted->Width() > kBox || fitted->Height() > kBox) {
    __builtin_trap();
  }
  if (whole && (fitted->Width() > whole->Width() || fitted->Height() > whole->Height())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = CoreGraphics::CGImageSource::CreateImage(std::span(data, size));
  CheckFitted(CoreGraphics::CGImageSource::CreateFittedImage(std::span(data, size), kBox), image);
  if (!image) return 0;
  // A decoded image is whole, within the size limits, and every pixel of it
  // reads as a colour with components between 0 and 1.
  const long pixels = static_cast<long>(image->Width()) * image->Height();
  if (image->Width() <= 0 || image->Height() <= 0 || image->Width() > CoreGraphics::CGImageSource::kMaxSide ||
      image->Height() > CoreGraphics::CGImageSource::kMaxSide || pixels > CoreGraphics::CGImageSource::kMaxPixels) {
    __builtin_trap();
  }
  const auto inRange = [](double component) { return component >= 0 && component <= 1; };
  for (int y = 0; y < image->Height(); ++y) {
    for (int x = 0; x < image->Width(); ++x) {
      const auto pixel = image->PixelAt(x, y);
      if (!inRange(pixel.Red) || !inRange(pixel.Green) || !inRange(pixel.Blue) || !inRange(pixel.Alpha)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
