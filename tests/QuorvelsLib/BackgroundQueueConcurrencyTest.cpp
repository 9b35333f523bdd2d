// Several threads enqueue while the worker keeps finishing (each step
// returns at once on the auto-advancing manual clock): never two workers,
// every key processed exactly once, none left behind.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelsLib/BackgroundQueue.h"
#include "QuorvelsLib/BackgroundQueueTexts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"

namespace QuorvelsLib {
namespace {

class BackgroundQueueConcurrencyTest : public MelodeckTest::MainQueueFixture {};

TEST_F(BackgroundQueueConcurrencyTest, EnqueuesFromSeveralThreadsAsTheWorkerFinishes) {
  MelodeckTest::ScopedManualClock clock;
  MelodeckTest::LogCapture log;
  BackgroundQueue::SetShowProgress(false);
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 40;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([t] {
      for (int k = 0; k < kKeysEach; ++k) {
        BackgroundQueue::Enqueue(std::to_string(t) + "-" + std::to_string(k));
        if (k % 8 == 0) std::this_thread::yield();
      }
    });
  }
  for (auto& producer : producers) producer.join();
  // Each step moves the manual clock on by six seconds: the time-out must
  // cover every step.
  ASSERT_TRUE(MelodeckTest::PumpUntil([] { return !BackgroundQueue::Running(); },
                                      BackgroundQueue::ProcessingTime * (kThreads * kKeysEach + 1)));
  BackgroundQueue::Join();
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(BackgroundQueue::Count(), 0) << "no key stranded";

  int workers = 0;
  int mostAtOnce = 0;
  std::map<std::string, int> done;
  const std::string doneLine = BackgroundQueueTexts::ItemDone;
  for (const auto& line : log.Lines()) {
    if (line == BackgroundQueueTexts::Started) mostAtOnce = std::max(mostAtOnce, ++workers);
    if (line == BackgroundQueueTexts::Finished) --workers;
    if (line.starts_with(doneLine)) ++done[line.substr(doneLine.size())];
  }
  EXPECT_EQ(mostAtOnce, 1) << "never two workers";
  EXPECT_EQ(workers, 0);
  EXPECT_EQ(done.size(), static_cast<size_t>(kThreads * kKeysEach));
  for (const auto& [key, times] : done) EXPECT_EQ(times, 1) << key;
  BackgroundQueue::SetShowProgress(true);
}

}  // namespace
}  // namespace QuorvelsLib
