// What the download worker makes of a ranged reply's status and lengths, for
// any numbers a service may send: nothing past the length cap is accepted,
// only bytes already cached are skipped, and a written song is never shorter
// than what is cached.
//
// Input: six little-endian 64-bit numbers (status, Content-Length, range
// first, range total, cached bytes, cap); missing bytes are zero.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Melodeck/Playback/RangeReplyPlan.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

std::int64_t Number(const std::uint8_t* data, std::size_t size, std::size_t index) {
  std::uint8_t bytes[8] = {};
  const std::size_t start = index * 8;
  if (start < size) std::memcpy(bytes, data + start, std::min<std::size_t>(8, size - start));
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return static_cast<std::int64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Melodeck::RangeReplyPlan;
  Melodeck::SongReplyHead head;
  // Statuses near the ones that matter, most of the time.
  const std::int64_t status = Number(data, size, 0);
  head.Status = static_cast<int>(status % 1000);
  head.ContentLength = Number(data, size, 1);
  head.RangeFirst = Number(data, size, 2);
  head.RangeTotal = Number(data, size, 3);
  // The worker's offset is a file's length and its cap a positive setting.
  const std::int64_t offset = Number(data, size, 4) & std::numeric_limits<std::int64_t>::max();
  const std::int64_t cap = std::max<std::int64_t>(1, Number(data, size, 5) & std::numeric_limits<std::int64_t>::max());

  const RangeReplyPlan plan = RangeReplyPlan::For(head, offset, cap);
  switch (plan.Kind) {
    case RangeReplyPlan::Action::Write:
      Require(plan.SkipBytes >= 0 && plan.SkipBytes <= offset);
      Require(plan.TotalLength <= cap);
      Require(plan.TotalLength < 0 || plan.TotalLength >= offset);
      Require(head.Status == 200 || head.Status == 206);
      break;
    case RangeReplyPlan::Action::AlreadyComplete:
      Require(head.Status == 416 && offset > 0 && plan.TotalLength == offset);
      break;
    case RangeReplyPlan::Action::Reject:
      Require(!plan.Reason.empty());
      break;
  }
  return 0;
}
