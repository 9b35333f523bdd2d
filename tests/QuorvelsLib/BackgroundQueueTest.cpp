// The background queue on the manual clock: keys processed once each in
// order under a progress alert, a duplicate that wakes an idle worker, a
// stop asked for mid-key (by the alert's button), no alert with progress
// off, and background time running out.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "QuorvelsLib/BackgroundQueue.h"
#include "QuorvelsLib/BackgroundQueueTexts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"

namespace QuorvelsLib {
namespace {

using namespace std::chrono_literals;

// Each test runs with auto-advance off, so every worker step blocks in its sleep until FinishStep
// advances the clock. That lets the tests look at the queue, the alert and the background task
// while a key is mid-step.
class BackgroundQueueTest : public MelodeckTest::MainQueueFixture {
 protected:
  void SetUp() override {
    clock_->SetAutoAdvance(false);
    // Clears the record of shown alerts, so ShownAlerts in a test counts only the alerts that test
    // raised.
    UIKit::UIAlertView::ResetShownAlerts();
    BackgroundQueue::SetShowProgress(true);
  }
  void TearDown() override {
    // Drain whatever a test left, so the next one starts idle.
    BackgroundQueue::RequestStop();
    // With auto-advance back on and one step's time advanced, a worker blocked in its sleep wakes.
    // The stop asked for above then makes it end after that key.
    clock_->SetAutoAdvance(true);
    clock_->Advance(BackgroundQueue::ProcessingTime);
    EXPECT_TRUE(MelodeckTest::PumpUntil([] { return !BackgroundQueue::Running(); }));
    BackgroundQueue::Join();
    // A stop leaves the keys not yet begun in the queue, so the worker is restarted until the
    // count reaches zero.
    while (BackgroundQueue::Count() > 0) {
      BackgroundQueue::Start();
      EXPECT_TRUE(MelodeckTest::PumpUntil([] { return !BackgroundQueue::Running(); }));
      BackgroundQueue::Join();
    }
  }

  // Pumps the main queue until the worker sleeps its step for the n-th time.
  void UntilStep(int n) {
    // Counts sleeps from startSleeps_, so n is the n-th step of this test, whatever sleeps came
    // before.
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return clock_->SleepCount() == startSleeps_ + n; }));
  }
  void FinishStep() { clock_->Advance(BackgroundQueue::ProcessingTime); }
  void UntilIdle() {
    ASSERT_TRUE(MelodeckTest::PumpUntil([] { return !BackgroundQueue::Running(); }));
    BackgroundQueue::Join();
    MelodeckTest::PumpUntilIdle();
  }
  // With anything other than exactly one visible alert, this returns a text such as "(0 alerts)",
  // so a failed comparison shows how many there were.
  static std::string VisibleMessage() {
    auto alerts = UIKit::UIAlertView::VisibleAlerts();
    return alerts.size() == 1 ? alerts[0]->Message() : "(" + std::to_string(alerts.size()) + " alerts)";
  }

  MelodeckTest::ScopedManualClock clock_;
  // Members are built in declaration order, so clock_ exists when this reads it; declared above
  // clock_, it would read an unbuilt clock.
  int startSleeps_ = clock_->SleepCount();
};

TEST_F(BackgroundQueueTest, ProcessesEachKeyOnceInOrderUnderTheAlert) {
  MelodeckTest::LogCapture log;
  BackgroundQueue::Enqueue("a");
  BackgroundQueue::Enqueue("b");
  BackgroundQueue::Enqueue("a");
  EXPECT_EQ(BackgroundQueue::Count(), 2) << "a queued key is not added again";

  UntilStep(1);
  EXPECT_EQ(VisibleMessage(), "Processing a");
  EXPECT_EQ(UIKit::UIApplication::SharedApplication().ActiveBackgroundTasks().size(), 1u);
  FinishStep();
  UntilStep(2);
  EXPECT_EQ(VisibleMessage(), "Processing b");
  // During b's step the count is 1: a is gone once its step ended, and b is still counted while it
  // runs.
  EXPECT_EQ(BackgroundQueue::Count(), 1);
  FinishStep();
  UntilIdle();

  EXPECT_TRUE(UIKit::UIAlertView::VisibleAlerts().empty());
  EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u) << "one alert for the whole run";
  EXPECT_TRUE(UIKit::UIApplication::SharedApplication().ActiveBackgroundTasks().empty());
  // Two keys at one ProcessingTime step each give 12 s, one 6 s step per key.
  EXPECT_EQ(clock_->SleptTotal(), 12s);
  std::vector<std::string> work;
  for (const auto& line : log.Lines())
    if (line.starts_with("Background queue: ")) work.push_back(line.substr(18));
  EXPECT_EQ(work, (std::vector<std::string>{"worker started", "processing a", "done with a", "processing b",
                                            "done with b", "worker finished"}));
}

TEST_F(BackgroundQueueTest, StopMidKeyFinishesTheKeyAndADuplicateWakesTheIdleWorker) {
  BackgroundQueue::Enqueue("a");
  BackgroundQueue::Enqueue("b");
  UntilStep(1);
  UIKit::UIAlertView::VisibleAlerts().at(0)->TapButton(0);  // the stop button
  EXPECT_TRUE(BackgroundQueue::StopRequested());
  EXPECT_TRUE(BackgroundQueue::Running()) << "the current key still finishes";
  FinishStep();
  UntilIdle();
  EXPECT_EQ(BackgroundQueue::Count(), 1) << "b stays queued";
  // Only a's step slept: b was never begun after the stop.
  EXPECT_EQ(clock_->SleepCount(), startSleeps_ + 1);

  // b is already queued, so the count stays 1, yet the call still clears the stop and restarts the
  // idle worker.
  BackgroundQueue::Enqueue("b");
  EXPECT_EQ(BackgroundQueue::Count(), 1);
  EXPECT_TRUE(BackgroundQueue::Running()) << "the duplicate started the worker";
  EXPECT_FALSE(BackgroundQueue::StopRequested());
  // Step 2, because a's step already counts as the first sleep of this test.
  UntilStep(2);
  EXPECT_EQ(VisibleMessage(), "Processing b");
  FinishStep();
  UntilIdle();
  EXPECT_EQ(BackgroundQueue::Count(), 0);
}

TEST_F(BackgroundQueueTest, NoAlertWithProgressOff) {
  BackgroundQueue::SetShowProgress(false);
  BackgroundQueue::Enqueue("a");
  UntilStep(1);
  FinishStep();
  UntilIdle();
  EXPECT_EQ(BackgroundQueue::Count(), 0);
  // With progress off, no alert is shown at all, not even briefly.
  EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
}

TEST_F(BackgroundQueueTest, ExpiryStopsTheWorkerAndEndsTheTask) {
  auto& app = UIKit::UIApplication::SharedApplication();
  // Taken before the run, so the check below counts only the one notification expiry adds.
  size_t notificationsBefore = app.PresentedLocalNotifications().size();
  BackgroundQueue::Enqueue("a");
  BackgroundQueue::Enqueue("b");
  UntilStep(1);
  app.ExpireBackgroundTasks();
  EXPECT_TRUE(app.ActiveBackgroundTasks().empty());
  EXPECT_TRUE(BackgroundQueue::StopRequested());
  ASSERT_EQ(app.PresentedLocalNotifications().size(), notificationsBefore + 1);
  EXPECT_EQ(app.PresentedLocalNotifications().back().AlertBody, BackgroundQueueTexts::ExpiryAlert);
  // After expiry the current key a still finishes its step, and b stays queued.
  FinishStep();
  UntilIdle();
  EXPECT_EQ(BackgroundQueue::Count(), 1);
  EXPECT_TRUE(UIKit::UIAlertView::VisibleAlerts().empty());
}

}  // namespace
}  // namespace QuorvelsLib
