#pragma once
// Test helpers for the main queue and the clock.
//
//   class MyTest : public MelodeckTest::MainQueueFixture {};
//   TEST_F(MyTest, Tick) {
//     MelodeckTest::ScopedManualClock clock;   // before any timer is scheduled
//     ... schedule work or timers ...
//     clock->Advance(2s);
//     MelodeckTest::PumpUntilIdle();
//     ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return done; }));
//   }
//
// Tests run on the thread that made the fixture, which becomes the main thread.

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace MelodeckTest {

// Installs a ManualClock as the process clock for its lifetime and restores
// the real clock afterwards. Every thread that reads the clock must have been
// joined before it goes away.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(Foundation::WallTime wallStart = Foundation::WallTime(std::chrono::seconds(1'700'000'000)));
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;

  Foundation::ManualClock* operator->() noexcept { return &clock_; }
  Foundation::ManualClock& operator*() noexcept { return clock_; }

 private:
  Foundation::ManualClock clock_;
};

// A clean main queue owned by the calling thread: resets it (dropping work and
// timers left by earlier tests) and adopts the thread; resets it again at the
// end so nothing outlives the test.
class ScopedMainQueue {
 public:
  ScopedMainQueue();
  ~ScopedMainQueue();
  ScopedMainQueue(const ScopedMainQueue&) = delete;
  ScopedMainQueue& operator=(const ScopedMainQueue&) = delete;
};

class MainQueueFixture : public ::testing::Test {
 private:
  ScopedMainQueue mainQueue_;
};

// Runs ready work and due timers until nothing is ready.
void PumpUntilIdle();

// Pumps until `condition` holds; false when `timeout` passed first (on the
// installed clock or in real time, whichever ends first).
bool PumpUntil(const std::function<bool()>& condition,
               Foundation::Duration timeout = std::chrono::seconds(10));

}  // namespace MelodeckTest
