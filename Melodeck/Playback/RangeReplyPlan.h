#pragma once
// What the download worker does with the reply to "Range: bytes=OFFSET-",
// given that OFFSET bytes of the song are already in its cache file.
//
//   206 starting at OFFSET   write the body; the song is OFFSET + Content-Length
//                            long (or the range's total)
//   200                      the service ignored the range: skip the first
//                            OFFSET bytes of the body, the song is
//                            Content-Length long
//   416 with OFFSET > 0      the file is complete already (when the range's
//                            total, if given, equals OFFSET)
//   anything else            the attempt fails
//
// A song longer than `lengthCap`, announced or not, fails too: the service
// cannot fill the disk. Pure function, any thread.

#include <cstdint>
#include <string>

#include "Melodeck/Playback/SongSource.h"

namespace Melodeck {

struct RangeReplyPlan {
  enum class Action { Write, AlreadyComplete, Reject };
  Action Kind = Action::Reject;
  // Body bytes to drop before writing.
  std::int64_t SkipBytes = 0;
  // The whole song's length; -1 when the reply does not say.
  std::int64_t TotalLength = -1;
  // Why a reply is rejected, for the log.
  std::string Reason;

  static RangeReplyPlan For(const SongReplyHead& head, std::int64_t offset, std::int64_t lengthCap);
};

}  // namespace Melodeck
