/*
 * Maps a share of a song to a byte offset: the clamped fraction times the stream's length,
 * truncated, and for a CachedAudioStream capped at its downloaded bytes.
 */
#include "Melodeck/Playback/SeekOffset.h"

#include <algorithm>
#include <cmath>

#include "Melodeck/Playback/CachedAudioStream.h"

namespace Melodeck {

std::optional<std::int64_t> SeekOffset(Foundation::Stream& input, double fraction) {
  const std::int64_t length = input.Length();
  if (length <= 0) return std::nullopt;
  const double share = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  // Length 1000 and fraction 0.3337 give 333.
  auto offset = static_cast<std::int64_t>(static_cast<double>(length) * share);
  if (auto* cached = dynamic_cast<CachedAudioStream*>(&input)) offset = std::min(offset, cached->DownloadedLength());
  return offset;
}

}  // namespace Melodeck
