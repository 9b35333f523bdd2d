#include "Platform/AudioToolbox/MpegFrameHeader.h"

namespace AudioToolbox {
namespace {

// Kilobits per second by [table][index]; index 0 (free format) and 15 are invalid.
constexpr std::uint16_t kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG 1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG 1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG 1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG 2/2.5 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG 2/2.5 layers II, III
};

constexpr std::uint32_t kSampleRates[3][3] = {
    {44100, 48000, 32000},  // MPEG 1
    {22050, 24000, 16000},  // MPEG 2
    {11025, 12000, 8000},   // MPEG 2.5
};

}  // namespace

std::optional<MpegFrameHeader> MpegFrameHeader::Parse(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.size() < Size) return std::nullopt;
  const std::uint8_t b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
  if (bytes[0] != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;

  const unsigned versionBits = (b1 >> 3) & 3;
  const unsigned layerBits = (b1 >> 1) & 3;
  const unsigned bitRateIndex = b2 >> 4;
  const unsigned sampleRateIndex = (b2 >> 2) & 3;
  const unsigned emphasis = b3 & 3;
  if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3 ||
      emphasis == 2) {
    return std::nullopt;
  }

  MpegFrameHeader h;
  h.Version = versionBits == 3 ? MpegVersion::Mpeg1 : versionBits == 2 ? MpegVersion::Mpeg2 : MpegVersion::Mpeg25;
  h.Layer = std::uint8_t(4 - layerBits);
  h.HasCrc = (b1 & 1) == 0;
  h.Padded = (b2 >> 1) & 1;
  h.ChannelMode = b3 >> 6;

  const bool mpeg1 = h.Version == MpegVersion::Mpeg1;
  const unsigned table = mpeg1 ? h.Layer - 1u : (h.Layer == 1 ? 3u : 4u);
  h.BitRate = kBitRates[table][bitRateIndex] * 1000u;
  h.SampleRate = kSampleRates[unsigned(h.Version)][sampleRateIndex];

  if (h.Layer == 1) {
    h.SamplesPerFrame = 384;
    h.FrameBytes = (12 * h.BitRate / h.SampleRate + (h.Padded ? 1 : 0)) * 4;
  } else {
    h.SamplesPerFrame = (h.Layer == 3 && !mpeg1) ? 576 : 1152;
    h.FrameBytes = h.SamplesPerFrame / 8 * h.BitRate / h.SampleRate + (h.Padded ? 1 : 0);
  }
  // Every valid field combination stays within the cap; the check keeps the
  // look-ahead bound true even if a table above is ever edited wrongly.
  if (h.FrameBytes <= Size || h.FrameBytes > MaxFrameBytes) return std::nullopt;
  return h;
}

std::uint32_t MpegFrameHeader::SideInfoBytes() const noexcept {
  const bool mono = Channels() == 1;
  if (Version == MpegVersion::Mpeg1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

}  // namespace AudioToolbox
