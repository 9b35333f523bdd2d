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
    if (*flags & 2) tag.Bytes = ReadBE32(frame, field);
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
