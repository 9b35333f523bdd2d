#include "Platform/Foundation/ManualClock.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/Eventually.h"

namespace Foundation {
namespace {

using namespace std::chrono_literals;

TEST(ManualClock, AutoAdvanceSleepCostsNoRealTimeAndIsCounted) {
  ManualClock clock;
  const auto start = clock.Now();
  clock.SleepFor(2s);
  clock.SleepFor(100ms);
  EXPECT_EQ(clock.Now() - start, 2100ms);
  EXPECT_EQ(clock.SleptTotal(), 2100ms);
  EXPECT_EQ(clock.SleepCount(), 2);
}

TEST(ManualClock, BlockingSleepEndsWhenAnotherThreadAdvances) {
  ManualClock clock;
  clock.SetAutoAdvance(false);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.SleepFor(5s);
    woke = true;
  });
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return clock.BlockedWaits() >= 1; }));
  // Short of the end the sleeper wakes, looks at the time and blocks again.
  const int waitsBefore = clock.BlockedWaits();
  clock.Advance(3s);
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return clock.BlockedWaits() > waitsBefore; }));
  EXPECT_FALSE(woke.load());
  clock.Advance(2s);
  sleeper.join();
  EXPECT_TRUE(woke.load());
}

TEST(ManualClock, TimedWaitTimesOutOnlyOnManualTime) {
  ManualClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  std::atomic<bool> timedOut{false};
  // The deadline is fixed before the thread starts, so the test's Advance
  // cannot come before the waiter has read the time.
  const MonoTime deadline = clock.Now() + 50s;
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    timedOut = !clock.WaitUntil(cv, lock, deadline, [] { return false; });
  });
  // Several real-time slices pass with the manual time standing still, and
  // the wait goes on through each of them.
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return clock.BlockedWaits() >= 3; }));
  EXPECT_FALSE(timedOut.load());
  clock.Advance(50s);
  waiter.join();
  EXPECT_TRUE(timedOut.load());
}

}  // namespace
}  // namespace Foundation
