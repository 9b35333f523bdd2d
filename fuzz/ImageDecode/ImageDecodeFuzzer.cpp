// Decodes arbitrary bytes as a picture (PNG, JPEG or neither): album art and
// images come from the network and from files.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/CoreGraphics/CGImageSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = CoreGraphics::CGImageSource::CreateImage(std::span(data, size));
  if (image) {
    // Touch the pixels: a decoded image must be whole.
    volatile double sink = image->PixelAt(image->Width() - 1, image->Height() - 1).Alpha;
    (void)sink;
  }
  return 0;
}
