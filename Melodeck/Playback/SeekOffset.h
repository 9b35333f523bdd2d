#pragma once
// Where a seek to a share of a song lands in its input stream.
//
// The offset is `fraction` (NaN counts as 0; clamped to 0..1) of the stream's
// whole length, truncated to a byte. A song still downloading (a
// CachedAudioStream) is never sought past the bytes it already has, so the
// read after the seek finds data. nullopt while the length is not known: a
// seek then has nowhere to go and changes nothing.
//
// Threads: any the stream allows; it asks the stream for its lengths and does
// not move it. Throws what the stream's Length throws.

#include <cstdint>
#include <optional>

#include "Platform/Foundation/Stream.h"

namespace Melodeck {

std::optional<std::int64_t> SeekOffset(Foundation::Stream& input, double fraction);

}  // namespace Melodeck
