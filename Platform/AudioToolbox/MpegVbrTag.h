#pragma once
// The information frame an encoder writes in place of the first audio frame
// ("Xing" for VBR, "Info" for CBR, or "VBRI"): it carries the frame and byte
// counts of the whole stream and holds no audio of its own.

#include <cstdint>
#include <optional>
#include <span>

#include "Platform/AudioToolbox/MpegFrameHeader.h"

namespace AudioToolbox {

struct MpegVbrTag {
  std::optional<std::uint32_t> Frames;  // audio frames in the stream
  std::optional<std::uint32_t> Bytes;   // bytes of the stream from the tag frame on, the tag frame included

  // Reads the tag from `frame` (one whole frame described by `header`);
  // nothing when the frame is ordinary audio. Never reads outside `frame`.
  static std::optional<MpegVbrTag> Find(std::span<const std::uint8_t> frame, const MpegFrameHeader& header) noexcept;
};

}  // namespace AudioToolbox
