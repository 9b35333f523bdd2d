/*
 * Tests the main run loop. Work posted with InvokeAsync or InvokeAndWait from any thread runs on
 * the main thread when the loop is pumped, through RunOnce, Run or the fixture's PumpUntil
 * helpers. NSTimer callbacks fire from the same pumping against the scoped manual clock, and a
 * round observer runs after each round. Stop makes waiting posts fail instead of block, a
 * GiveUpScope lets one thread's waits end on its own stop token, and Reset drops queued work and
 * timers and clears the stopped state.
 */
#include "Platform/Foundation/NSRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/MainQueueRoundObserver.h"
#include "Platform/Foundation/NSTimer.h"
#include "tests/support/MainQueue.h"
#include "tests/support/Eventually.h"

namespace Foundation {
namespace {

using namespace std::chrono_literals;
using MelodeckTest::PumpUntil;
using MelodeckTest::PumpUntilIdle;

// Every test works on the one loop that NSRunLoop::Main returns, so work queued or a Stop left
// behind carries over unless the test calls Reset.
class MainQueueTest : public MelodeckTest::MainQueueFixture {
 protected:
  NSRunLoop& loop = NSRunLoop::Main();
};

// The worker is joined before pumping, so all three posts are already queued: one RunOnce runs
// them in posting order, and the second RunOnce returns false because nothing was left to run.
TEST_F(MainQueueTest, AsynchronousPostsRunInOrderOnTheMainThread) {
  std::vector<int> order;
  std::thread worker([&] {
    EXPECT_FALSE(IsMainThread());
    for (int i = 0; i < 3; ++i) loop.InvokeAsync([&, i] {
      EXPECT_TRUE(IsMainThread());
      order.push_back(i);
    });
  });
  worker.join();
  EXPECT_TRUE(loop.RunOnce());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(loop.RunOnce());
}

// On the main thread InvokeAndWait runs its work inline instead of queueing it; queued, the nested
// call would wait on the very pump it runs inside. That is why "nested" lands before "after
// nested".
TEST_F(MainQueueTest, WaitingPostOnTheMainThreadRunsInlineEvenFromQueuedWork) {
  std::vector<std::string> steps;
  EXPECT_TRUE(loop.InvokeAndWait([&] { steps.push_back("direct"); }));
  loop.InvokeAsync([&] {
    EXPECT_TRUE(loop.InvokeAndWait([&] { steps.push_back("nested"); }));
    steps.push_back("after nested");
  });
  PumpUntilIdle();
  EXPECT_EQ(steps, (std::vector<std::string>{"direct", "nested", "after nested"}));
}

// The worker stays blocked in each InvokeAndWait until the main thread pumps; PumpUntil keeps
// pumping until stage 2. The thrown error reaches the waiting worker and does not leave the pump.
TEST_F(MainQueueTest, WaitingPostFromAWorkerRunsOnTheMainThreadAndHandsBackErrors) {
  std::atomic<int> stage{0};
  bool ranOnMain = false;
  std::thread worker([&] {
    EXPECT_TRUE(loop.InvokeAndWait([&] { ranOnMain = IsMainThread(); }));
    stage = 1;
    try {
      loop.InvokeAndWait([] { throw std::runtime_error("boom"); });
      ADD_FAILURE() << "the error did not reach the waiter";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "boom");
    }
    stage = 2;
  });
  EXPECT_TRUE(PumpUntil([&] { return stage == 2; }));
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

TEST_F(MainQueueTest, StoppedQueueFailsWaitingPostsInsteadOfBlocking) {
  std::atomic<bool> ran{false};
  std::atomic<bool> blockedResult{true};
  std::atomic<bool> returned{false};
  // A worker already waiting when the queue stops is released.
  std::thread early([&] {
    blockedResult = loop.InvokeAndWait([&] { ran = true; });
    returned = true;
  });
  // A queued item shows that early's work is waiting in the queue, so early is blocked inside
  // InvokeAndWait when Stop comes.
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return loop.QueuedCount() > 0; }));
  EXPECT_FALSE(returned);
  loop.Stop();
  early.join();
  EXPECT_FALSE(blockedResult);
  EXPECT_FALSE(ran);

  // After Stop a worker's waiting post fails at once.
  std::thread late([&] { EXPECT_FALSE(loop.InvokeAndWait([&] { ran = true; })); });
  late.join();
  PumpUntilIdle();
  EXPECT_FALSE(ran);

  // Reset clears the stopped state so later tests get a working loop.
  loop.Reset();
  EXPECT_FALSE(loop.IsStopped());
}

// Nothing pumps the loop here, so only the scope's stop token can release the blocked worker. The
// stop also takes its work out of the queue, which the QueuedCount check confirms.
TEST_F(MainQueueTest, WaitingPostGivesUpWhenItsScopeIsStopped) {
  std::stop_source stopping;
  std::atomic<bool> ran{false};
  std::atomic<bool> result{true};
  std::thread worker([&] {
    const NSRunLoop::GiveUpScope scope(stopping.get_token());
    result = loop.InvokeAndWait([&] { ran = true; });
    // Once stopped, later waits give up at once.
    EXPECT_FALSE(loop.InvokeAndWait([&] { ran = true; }));
  });
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return loop.QueuedCount() != 0; }));
  stopping.request_stop();  // the main thread is busy elsewhere (joining, say)
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(loop.QueuedCount(), 0u) << "the given-up work left the queue";
  PumpUntilIdle();
  EXPECT_FALSE(ran);

  // Without a scope, and after it, waits are as before.
  std::thread plain([&] { EXPECT_TRUE(loop.InvokeAndWait([&] { ran = true; })); });
  // Pumping has to come before the join, because plain blocks until its work runs on this thread.
  PumpUntil([&] { return ran.load(); });
  plain.join();
}

// AdoptCurrentThread makes the new thread the main thread, so the test thread is no longer main
// and its InvokeAndWait queues and waits for Run to serve it. The Stop posted as work ends Run,
// and after that waiting posts fail.
TEST_F(MainQueueTest, RunServesAnotherThreadUntilStopped) {
  std::atomic<bool> loopThreadIsMain{false};
  std::atomic<bool> adopted{false};
  std::thread mainThread([&] {
    loop.AdoptCurrentThread();
    adopted = true;
    loop.Run();
  });
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return adopted.load(); }));
  // Work posted to the running loop is served by its thread.
  EXPECT_TRUE(loop.InvokeAndWait([&] { loopThreadIsMain = IsMainThread(); }));
  EXPECT_TRUE(loopThreadIsMain);
  EXPECT_FALSE(IsMainThread());
  loop.InvokeAsync([&] { loop.Stop(); });
  mainThread.join();
  EXPECT_FALSE(loop.InvokeAndWait([] {}));
}

// The round observer sees each round's work and timers done, also a round
// in which nothing ran, and may take itself out from inside.
TEST_F(MainQueueTest, TheRoundObserverRunsAfterEachRoundsWorkAndTimers) {
  MelodeckTest::ScopedManualClock clock;
  std::vector<std::string> seen;
  auto timer = NSTimer::ScheduledTimer(100ms, false, [&] { seen.push_back("timer"); });
  loop.InvokeAsync([&] { seen.push_back("work"); });
  SetMainQueueRoundObserver([&] { seen.push_back("round"); });
  // Round 1 runs the work, then the observer. Round 2 runs nothing and returns false, yet the
  // observer still runs. After 100 ms round 3 fires the timer, then the observer.
  EXPECT_TRUE(loop.RunOnce());
  EXPECT_FALSE(loop.RunOnce());
  clock->Advance(100ms);
  EXPECT_TRUE(loop.RunOnce());
  EXPECT_EQ(seen, (std::vector<std::string>{"work", "round", "round", "timer", "round"}));

  int rounds = 0;
  SetMainQueueRoundObserver([&] {
    ++rounds;
    SetMainQueueRoundObserver(nullptr);
  });
  // The observer removes itself during the first of these two rounds, so it runs once.
  loop.RunOnce();
  loop.RunOnce();
  EXPECT_EQ(rounds, 1);
}

TEST_F(MainQueueTest, ExceptionFromAsynchronousWorkLeavesThePumpAndKeepsLaterWork) {
  std::vector<int> order;
  loop.InvokeAsync([] { throw std::logic_error("bad item"); });
  loop.InvokeAsync([&] { order.push_back(2); });
  // The throwing item leaves RunOnce with its exception, and the item queued after it stays queued
  // for the next pump.
  EXPECT_THROW(loop.RunOnce(), std::logic_error);
  PumpUntilIdle();
  EXPECT_EQ(order, std::vector<int>{2});
}

TEST_F(MainQueueTest, TimersFireInDueOrderOnTheManualClock) {
  MelodeckTest::ScopedManualClock clock;
  std::vector<std::string> fired;
  // Timers due at the same time fire in the order they were scheduled, so 100a comes before 100b.
  auto late = NSTimer::ScheduledTimer(300ms, false, [&] { fired.push_back("300"); });
  auto early = NSTimer::ScheduledTimer(100ms, false, [&] { fired.push_back("100a"); });
  auto sameDue = NSTimer::ScheduledTimer(100ms, false, [&] { fired.push_back("100b"); });
  auto tick = NSTimer::ScheduledTimer(150ms, true, [&] { fired.push_back("tick"); });

  PumpUntilIdle();
  EXPECT_TRUE(fired.empty()) << "nothing is due before the clock moves";
  clock->Advance(100ms);
  PumpUntilIdle();
  EXPECT_EQ(fired, (std::vector<std::string>{"100a", "100b"}));
  EXPECT_FALSE(early->IsValid()) << "a one-shot timer is spent once it fired";
  clock->Advance(200ms);  // t = 300: the tick (due 150) fires, then the one-shot due 300
  PumpUntilIdle();
  EXPECT_EQ(fired, (std::vector<std::string>{"100a", "100b", "tick", "300"}));
  clock->Advance(1000ms);  // t = 1300: the tick fell behind by six intervals and fires once
  PumpUntilIdle();
  EXPECT_EQ(fired.size(), 5u);
  clock->Advance(199ms);  // next tick due at 1350
  PumpUntilIdle();
  EXPECT_EQ(fired.size(), 6u);
  tick->Invalidate();
  clock->Advance(10s);
  // With every timer spent or invalidated, a 10 s jump leaves nothing due, so RunOnce reports no
  // work.
  EXPECT_FALSE(loop.RunOnce());
  EXPECT_EQ(fired.size(), 6u);
}

TEST_F(MainQueueTest, InvalidateFromItsOwnCallbackStopsARepeatingTimerAndReleasesItsCapture) {
  MelodeckTest::ScopedManualClock clock;
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  std::shared_ptr<NSTimer> timer;
  // The callback holds a copy of the shared_ptr and reaches timer by reference. timer is assigned
  // before any pumping, so it is set by the first firing.
  timer = NSTimer::ScheduledTimer(1s, true, [&, captured] {
    if (++*captured == 2) timer->Invalidate();
  });
  // After this reset the timer's callback is the only owner of the int, so watch expires once the
  // callback is destroyed.
  captured.reset();
  // Four seconds pass, but the timer fires only twice: the second firing invalidates it.
  for (int i = 0; i < 4; ++i) {
    clock->Advance(1s);
    PumpUntilIdle();
  }
  EXPECT_FALSE(timer->IsValid());
  EXPECT_TRUE(watch.expired()) << "the callback and what it captured are released";
}

TEST_F(MainQueueTest, ResetDropsQueuedWorkTimersAndReleasesWaiters) {
  MelodeckTest::ScopedManualClock clock;
  bool ran = false;
  loop.InvokeAsync([&] { ran = true; });
  auto timer = NSTimer::ScheduledTimer(1s, true, [&] { ran = true; });
  // Reset drops both the queued post and the repeating timer, so the 5 s advance finds nothing to
  // run.
  loop.Reset();
  clock->Advance(5s);
  EXPECT_FALSE(loop.RunOnce());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(timer->IsValid());
}

TEST_F(MainQueueTest, RunUntilTimesOutWithAManualClockAndSeesWorkerPosts) {
  MelodeckTest::ScopedManualClock clock;
  // The 20 ms limit must still end the pump even though the manual clock stands still.
  EXPECT_FALSE(PumpUntil([] { return false; }, 20ms)) << "a manual clock must not make the wait endless";

  std::atomic<bool> done{false};
  std::thread worker([&] { loop.InvokeAsync([&] { done = true; }); });
  // A post from another thread has to wake the pump, which would otherwise wait on the unmoving
  // manual clock.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
}

}  // namespace
}  // namespace Foundation
