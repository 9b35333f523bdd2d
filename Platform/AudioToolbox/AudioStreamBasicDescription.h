#pragma once
// The description of an audio stream's format: what the parser reports as its
// data format and what an output queue is created for.

#include <cstdint>

#include "Platform/AudioToolbox/FourCharCode.h"

namespace AudioToolbox {

using AudioFormatID = FourCharCode;

inline constexpr AudioFormatID AudioFormatMPEGLayer1 = FourCC(".mp1");
inline constexpr AudioFormatID AudioFormatMPEGLayer2 = FourCC(".mp2");
inline constexpr AudioFormatID AudioFormatMPEGLayer3 = FourCC(".mp3");
inline constexpr AudioFormatID AudioFormatLinearPCM = FourCC("lpcm");

// For compressed formats only SampleRate, FormatID, FramesPerPacket and
// ChannelsPerFrame are set; the byte fields are 0 (packets vary in size).
// A default-constructed description (all zeros) means "not known yet".
struct AudioStreamBasicDescription {
  double SampleRate = 0;
  AudioFormatID FormatID = 0;
  std::uint32_t FormatFlags = 0;
  std::uint32_t BytesPerPacket = 0;
  std::uint32_t FramesPerPacket = 0;
  std::uint32_t BytesPerFrame = 0;
  std::uint32_t ChannelsPerFrame = 0;
  std::uint32_t BitsPerChannel = 0;

  friend bool operator==(const AudioStreamBasicDescription&, const AudioStreamBasicDescription&) = default;
};

}  // namespace AudioToolbox
