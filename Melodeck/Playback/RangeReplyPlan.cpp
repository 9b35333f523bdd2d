/*
 * Turns a reply's status and length headers into the worker's plan for a cache file already
 * holding `offset` bytes. 206 and 200 lead to Write, 416 may lead to AlreadyComplete, and anything
 * else is rejected; the length cap is checked only on the Write paths.
 */
#include "Melodeck/Playback/RangeReplyPlan.h"

#include <limits>

namespace Melodeck {

namespace {

// Kind keeps its default Reject; only the reason is filled in.
RangeReplyPlan Reject(std::string reason) {
  RangeReplyPlan plan;
  plan.Reason = std::move(reason);
  return plan;
}

}  // namespace

RangeReplyPlan RangeReplyPlan::For(const SongReplyHead& head, std::int64_t offset, std::int64_t lengthCap) {
  RangeReplyPlan plan;
  switch (head.Status) {
    case 206:
      if (head.RangeUnreadable) return Reject("range reply with a Content-Range that cannot be read");
      if (head.RangeFirst < 0) return Reject("range reply without a Content-Range");
      if (head.RangeFirst != offset) {
        return Reject("range reply starts at " + std::to_string(head.RangeFirst) + ", not at " +
                      std::to_string(offset));
      }
      // A total at or below the offset leaves nothing to fetch: total 500 at offset 500 is
      // rejected here.
      if (head.RangeTotal >= 0 && head.RangeTotal <= offset) {
        return Reject("range reply for a song of " + std::to_string(head.RangeTotal) + " bytes starts at " +
                      std::to_string(offset));
      }
      plan.Kind = Action::Write;
      // Without a total, the length is offset plus the body: offset 1000 and 4000 body bytes give
      // 5000. A sum past the int64 maximum is rejected, and a missing Content-Length leaves -1.
      if (head.RangeTotal >= 0) {
        plan.TotalLength = head.RangeTotal;
      } else if (head.ContentLength > std::numeric_limits<std::int64_t>::max() - offset) {
        return Reject("range reply of " + std::to_string(head.ContentLength) + " bytes is over the cap of " +
                      std::to_string(lengthCap));
      } else if (head.ContentLength >= 0) {
        plan.TotalLength = offset + head.ContentLength;
      }
      break;
    case 200:
      plan.Kind = Action::Write;
      plan.SkipBytes = offset;
      plan.TotalLength = head.ContentLength;
      if (plan.TotalLength >= 0 && plan.TotalLength < offset) {
        return Reject("whole reply of " + std::to_string(plan.TotalLength) + " bytes is shorter than the " +
                      std::to_string(offset) + " bytes cached");
      }
      break;
    case 416:
      // At offset 0 a 416 always fails, since an empty file cannot be complete.
      if (offset > 0 && (head.RangeTotal < 0 || head.RangeTotal == offset)) {
        plan.Kind = Action::AlreadyComplete;
        plan.TotalLength = offset;
        return plan;
      }
      return Reject("range not satisfiable at " + std::to_string(offset));
    default:
      return Reject("status " + std::to_string(head.Status));
  }
  // An unknown length (-1) passes this check for any cap of 0 or more.
  if (plan.TotalLength > lengthCap) {
    return Reject("song of " + std::to_string(plan.TotalLength) + " bytes is over the cap of " +
                  std::to_string(lengthCap));
  }
  return plan;
}

}  // namespace Melodeck
