#pragma once
// Stands in for the platform's image decoder: PNG and JPEG bytes become a
// CGImage. Anything else, a truncated or corrupt file, or a picture larger
// than the limits below gives nullptr; decoding never throws for bad input.
// Thread-safe.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "Platform/CoreGraphics/CGImage.h"

namespace CoreGraphics {

class CGImageSource {
 public:
  // Pictures wider or taller than this, or with more pixels than
  // kMaxPixels, are refused rather than allocated.
  static constexpr int kMaxSide = 8192;
  static constexpr long kMaxPixels = 24L * 1024 * 1024;

  // A PNG decoded to fit a box is first decoded whole: one with more pixels
  // than this is refused.
  static constexpr long kMaxFittedPngPixels = 2048L * 2048;
  // The most working memory the JPEG decoder may take beyond its output (a
  // progressive picture keeps all its coefficients); more is refused.
  static constexpr long kMaxJpegWorkingBytes = 32L * 1024 * 1024;

  // Decodes PNG or JPEG by content (the leading bytes), not by file name.
  static CGImagePtr CreateImage(std::span<const std::uint8_t> data);
  // Decodes as CreateImage does, then keeps only a copy that fits within
  // `maxSide` x `maxSide` pixels (aspect kept, never enlarged; maxSide <= 0:
  // the whole picture). A JPEG is decoded already reduced by its decoder's
  // own scaling (by 2, 4 or 8) as far as it stays at least that size, so a
  // huge one never exists whole in memory; a PNG over kMaxFittedPngPixels is
  // refused.
  static CGImagePtr CreateFittedImage(std::span<const std::uint8_t> data, int maxSide);
  // Reads and decodes a file; nullptr when it cannot be read.
  static CGImagePtr CreateImageFromFile(const std::filesystem::path& path);

  static CGImagePtr DecodePng(std::span<const std::uint8_t> data, int maxSide = 0);
  static CGImagePtr DecodeJpeg(std::span<const std::uint8_t> data, int maxSide = 0);
};

}  // namespace CoreGraphics
