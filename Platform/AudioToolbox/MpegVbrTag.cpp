#include "Platform/AudioToolbox/MpegVbrTag.h"

#include <cstring>

namespace AudioToolbox {
namespace {

bool HasMagic(std::span<const std::uint8_t> frame, std::size_t at, const char* magic) noexcept {
  return at + 4 <= frame.size() && std::memcmp(frame.data() + at, magic, 4) == 0;
}

// The big-endian 32-bit value at `at`, or nothing when it lies outside `frame`.
std::optional<std::uint32_t> ReadBE32(std::span<const std::uint8_t> frame, std::size_t at) noexcept {
  if (at + 4 > frame.size()) return std::nullopt;
  return (std::uint32_t(frame[at]) << 24) | (std::uint32_t(frame[at + 1]) << 16) |
         (std::uint32_t(frame[at + 2]) << 8) | std::uint32_t(frame[at + 3]);
}

// Where the encoder's delay and padding lie from the start of its version
// text: text (9), revision and method (1), lowpass (1), peak (4), two gains
// (2 + 2), flags (1), bit rate (1); then 12 bits each.
constexpr std::size_t kVersionBytes = 9;
constexpr std::size_t kDelayAndPaddingAt = 21;

bool IsEncoderExtension(std::span<const std::uint8_t> frame, std::size_t at) noexcept {
  if (at + kVersionBytes > frame.size()) return false;
  return HasMagic(frame, at, "LAME") || HasMagic(frame, at, "Lavc") || HasMagic(frame, at, "Lavf");
}

}  // namespace

std::optional<MpegVbrTag> MpegVbrTag::Find(std::span<const std::uint8_t> frame,
                                           const MpegFrameHeader& header) noexcept {
  if (header.Layer != 3) return std::nullopt;

  // Encoders place "Xing"/"Info" after the side information; some count the
  // CRC in front of it and some do not, so both places are tried.
  const std::size_t sideInfoEnd = MpegFrameHeader::Size + header.SideInfoBytes();
  for (std::size_t at : {sideInfoEnd, sideInfoEnd + (header.HasCrc ? 2 : 0)}) {
    if (!HasMagic(frame, at, "Xing") && !HasMagic(frame, at, "Info")) continue;
    const auto flags = ReadBE32(frame, at + 4);
    if (!flags) return std::nullopt;
    MpegVbrTag tag;
    std::size_t field = at + 8;
    if (*flags & 1) {
      tag.Frames = ReadBE32(frame, field);
      field += 4;
    }
    if (*flags & 2) {
      tag.Bytes = ReadBE32(frame, field);
      field += 4;
    }
    if (*flags & 4) field += 100;  // the seek table
    if (*flags & 8) field += 4;    // the quality indicator
    if (IsEncoderExtension(frame, field) && field + kDelayAndPaddingAt + 3 <= frame.size()) {
      const std::uint8_t* bits = frame.data() + field + kDelayAndPaddingAt;
      tag.EncoderDelay = std::uint16_t((bits[0] << 4) | (bits[1] >> 4));
      tag.EncoderPadding = std::uint16_t(((bits[1] & 0x0F) << 8) | bits[2]);
    }
    return tag;
  }

  // "VBRI" sits at a fixed place: magic, version, delay, quality, bytes, frames.
  constexpr std::size_t vbriAt = MpegFrameHeader::Size + 32;
  if (HasMagic(frame, vbriAt, "VBRI")) {
    MpegVbrTag tag;
    tag.Bytes = ReadBE32(frame, vbriAt + 10);
    tag.Frames = ReadBE32(frame, vbriAt + 14);
    return tag;
  }
  return std::nullopt;
}

}  // namespace AudioToolbox
