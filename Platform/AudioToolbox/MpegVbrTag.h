#pragma once
// The information frame an encoder writes in place of the first audio frame
// ("Xing" for VBR, "Info" for CBR, or "VBRI"): it carries the frame and byte
// counts of the whole stream and holds no audio of its own. After a Xing or
// Info header, an encoder's extension in the LAME layout (a version text
// starting "LAME", "Lavc" or "Lavf") declares the samples of silence it
// added before and after the audio.

#include <cstdint>
#include <optional>
#include <span>

#include "Platform/AudioToolbox/MpegFrameHeader.h"

namespace AudioToolbox {

struct MpegVbrTag {
  std::optional<std::uint32_t> Frames;  // audio frames in the stream
  std::optional<std::uint32_t> Bytes;   // bytes of the stream from the tag frame on, the tag frame included
  // From the encoder's extension, in samples per channel: silence before the
  // first sample of the audio (the decoder's own delay not included) and
  // after its last.
  std::optional<std::uint16_t> EncoderDelay;
  std::optional<std::uint16_t> EncoderPadding;

  // Reads the tag from `frame` (one whole frame described by `header`);
  // nothing when the frame is ordinary audio. Never reads outside `frame`.
  static std::optional<MpegVbrTag> Find(std::span<const std::uint8_t> frame, const MpegFrameHeader& header) noexcept;
};

}  // namespace AudioToolbox
