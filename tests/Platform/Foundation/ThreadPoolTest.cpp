#include "Platform/Foundation/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "tests/support/LogCapture.h"
#include "tests/support/Eventually.h"

namespace Foundation {
namespace {

// Holds work items until released, counting how many run at once.
class Gate {
 public:
  void Enter() {
    std::unique_lock lock(mutex_);
    ++inside_;
    peak_ = std::max(peak_, inside_);
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    --inside_;
  }
  void WaitForInside(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inside_ >= count; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int Peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int inside_ = 0;
  int peak_ = 0;
  bool open_ = false;
};

TEST(ThreadPool, RunsItemsInParallelUpToItsBoundAndFinishesQueuedWorkAtShutdown) {
  ThreadPool pool(3);
  Gate gate;
  std::atomic<int> finished{0};
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(pool.QueueWorkItem([&] {
      gate.Enter();
      ++finished;
    }));
  }
  gate.WaitForInside(3);
  gate.Open();
  pool.Shutdown();
  EXPECT_EQ(finished, 8) << "work queued before shutdown is not lost";
  EXPECT_EQ(gate.Peak(), 3);
  EXPECT_FALSE(pool.QueueWorkItem([&] { ++finished; })) << "work after shutdown is refused";
  EXPECT_EQ(finished, 8);
}

TEST(ThreadPool, AFailingItemIsLoggedAndTheWorkerCarriesOn) {
  MelodeckTest::LogCapture log;
  std::atomic<bool> ran{false};
  {
    ThreadPool pool(1);
    pool.QueueWorkItem([] { throw std::runtime_error("disk full"); });
    pool.QueueWorkItem([&] { ran = true; });
  }  // the destructor shuts down and joins
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log.Contains("disk full"));
}

TEST(ThreadPool, ItemsMayQueueMoreItemsAndShutdownFromAnItemIsRefused) {
  ThreadPool pool(2);
  std::atomic<int> ran{0};
  std::atomic<bool> refused{false};
  std::atomic<bool> outerDone{false};
  pool.QueueWorkItem([&] {
    ++ran;
    pool.QueueWorkItem([&] { ++ran; });
    try {
      pool.Shutdown();
    } catch (const std::logic_error&) {
      refused = true;
    }
    outerDone = true;
  });
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return outerDone.load(); }));
  pool.Shutdown();
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace Foundation
