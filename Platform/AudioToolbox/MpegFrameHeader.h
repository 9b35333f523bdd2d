#pragma once
// The four-byte header that starts every MPEG audio frame (layers I, II, III;
// MPEG 1, 2 and 2.5), decoded with every reserved or unusable field rejected,
// so that a scan for frame sync from an arbitrary byte finds few false frames.

#include <cstdint>
#include <optional>
#include <span>

namespace AudioToolbox {

enum class MpegVersion : std::uint8_t { Mpeg1, Mpeg2, Mpeg25 };

struct MpegFrameHeader {
  // The longest frame any valid header describes (MPEG 2.5 layer II,
  // 160 kbit/s at 8 kHz, padded); callers size their look-ahead by it.
  static constexpr std::uint32_t MaxFrameBytes = 2881;
  static constexpr std::size_t Size = 4;

  MpegVersion Version{};
  std::uint8_t Layer = 0;          // 1, 2 or 3
  bool HasCrc = false;             // a 16-bit CRC follows the header
  std::uint32_t BitRate = 0;       // bits per second
  std::uint32_t SampleRate = 0;    // Hz
  bool Padded = false;
  std::uint8_t ChannelMode = 0;    // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  std::uint32_t FrameBytes = 0;    // the whole frame, header included
  std::uint32_t SamplesPerFrame = 0;

  // Decodes the header at the start of `bytes`; nothing when fewer than four
  // bytes are given, the sync is missing or a field is reserved or free-format.
  static std::optional<MpegFrameHeader> Parse(std::span<const std::uint8_t> bytes) noexcept;

  std::uint32_t Channels() const noexcept { return ChannelMode == 3 ? 1 : 2; }

  // Two headers describe the same stream when everything that cannot change
  // from frame to frame matches; bit rate and padding may differ (VBR).
  bool SameStreamAs(const MpegFrameHeader& other) const noexcept {
    return Version == other.Version && Layer == other.Layer && SampleRate == other.SampleRate &&
           Channels() == other.Channels();
  }

  // Bytes of layer III side information after the header (and CRC).
  std::uint32_t SideInfoBytes() const noexcept;
};

}  // namespace AudioToolbox
