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

  // Decodes PNG or JPEG by content (the leading bytes), not by file name.
  static CGImagePtr CreateImage(std::span<const std::uint8_t> data);
  // Reads and decodes a file; nullptr when it cannot be read.
  static CGImagePtr CreateImageFromFile(const std::filesystem::path& path);

  static CGImagePtr DecodePng(std::span<const std::uint8_t> data);
  static CGImagePtr DecodeJpeg(std::span<const std::uint8_t> data);
};

}  // namespace CoreGraphics
