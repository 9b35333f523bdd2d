// What the download worker makes of each reply to its ranged request.

#include <gtest/gtest.h>

#include <limits>

#include "Melodeck/Playback/RangeReplyPlan.h"

namespace {

using Melodeck::RangeReplyPlan;
using Melodeck::SongReplyHead;
using Action = RangeReplyPlan::Action;

// The largest length For accepts, and the limit is inclusive: "exactly the cap" writes kCap bytes,
// while kCap + 1 is refused whether a Content-Length or a range total announces it.
constexpr std::int64_t kCap = 1'000'000;

// One reply per row. offset is how many bytes the cache already holds; skip and total are the
// plan's expected SkipBytes and TotalLength, checked only when the plan is not a refusal.
struct Case {
  const char* name;
  SongReplyHead head;  // status, content length, range first, range total
  std::int64_t offset;
  Action action;
  std::int64_t skip;
  std::int64_t total;
};

// Two rows traced: a 206 of 3000 bytes from 2000 with no total gives 2000 + 3000 = 5000; a 416
// with 5000 bytes cached and no total takes the offset, 5000, as the length.
TEST(RangeReplyPlanTest, EachReplyIsWrittenSkippedFinishedOrRefused) {
  const Case cases[] = {
      {"206 from the start", {206, 5000, 0, 5000}, 0, Action::Write, 0, 5000},
      {"206 resuming at the offset", {206, 3000, 2000, 5000}, 2000, Action::Write, 0, 5000},
      {"206 without a total: offset plus length", {206, 3000, 2000, -1}, 2000, Action::Write, 0, 5000},
      {"206 with no lengths at all", {206, -1, 2000, -1}, 2000, Action::Write, 0, -1},
      {"206 starting elsewhere", {206, 3000, 1000, 5000}, 2000, Action::Reject, 0, -1},
      {"206 without a range", {206, 3000, -1, -1}, 2000, Action::Reject, 0, -1},
      {"206 for a song that ends before the offset", {206, 3000, 2000, 1500}, 2000, Action::Reject, 0, -1},
      {"200 skips what is cached", {200, 5000, -1, -1}, 2000, Action::Write, 2000, 5000},
      {"200 shorter than what is cached", {200, 1000, -1, -1}, 2000, Action::Reject, 0, -1},
      {"416 for a complete file", {416, -1, -1, 5000}, 5000, Action::AlreadyComplete, 0, 5000},
      {"416 without a total", {416, -1, -1, -1}, 5000, Action::AlreadyComplete, 0, 5000},
      {"416 for a file longer than the song", {416, -1, -1, 4000}, 5000, Action::Reject, 0, -1},
      {"416 for nothing cached", {416, -1, -1, 5000}, 0, Action::Reject, 0, -1},
      {"announced over the cap", {206, kCap + 1, 0, kCap + 1}, 0, Action::Reject, 0, -1},
      {"200 over the cap", {200, kCap + 1, -1, -1}, 0, Action::Reject, 0, -1},
      {"206 length past any number", {206, std::numeric_limits<std::int64_t>::max(), 2000, -1}, 2000, Action::Reject, 0,
       -1},
      {"exactly the cap", {200, kCap, -1, -1}, 0, Action::Write, 0, kCap},
      {"another success", {204, 0, -1, -1}, 0, Action::Reject, 0, -1},
      {"an error", {503, 100, -1, -1}, 0, Action::Reject, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = RangeReplyPlan::For(c.head, c.offset, kCap);
    EXPECT_EQ(plan.Kind, c.action);
    // A refusal is checked only for a non-empty reason, so the 0 and -1 in refused rows are never
    // compared.
    if (plan.Kind == Action::Reject) {
      EXPECT_FALSE(plan.Reason.empty());
      continue;
    }
    EXPECT_EQ(plan.SkipBytes, c.skip);
    EXPECT_EQ(plan.TotalLength, c.total);
  }
}

// These heads carry a fifth field, true only in the first row, where the Content-Range header was
// there but could not be read; each reason must name what was wrong, e.g. "starts at 1000, not at
// 2000" for the offset 2000 passed below.
TEST(RangeReplyPlanTest, ARefusalSaysWhatWasWrong) {
  const struct {
    const char* name;
    SongReplyHead head;
    const char* reason;
  } cases[] = {
      {"a range that cannot be read", {206, 3000, -1, -1, true}, "Content-Range that cannot be read"},
      {"no range at all", {206, 3000, -1, -1, false}, "without a Content-Range"},
      {"a range elsewhere", {206, 3000, 1000, 5000, false}, "starts at 1000, not at 2000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = RangeReplyPlan::For(c.head, 2000, kCap);
    EXPECT_EQ(plan.Kind, Action::Reject);
    // The reason only has to contain the phrase, and on a failure the whole reason is printed.
    EXPECT_NE(plan.Reason.find(c.reason), std::string::npos) << plan.Reason;
  }
}

}  // namespace
