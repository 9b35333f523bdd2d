/*
 * Exercises the thread pool's limit on concurrent workers, the draining of queued work at
 * shutdown, worker naming, the logging of a failed item, items that queue further items, and its
 * behaviour when no new thread can start. Gate holds items inside a work item so a test can count
 * how many run together. ThreadStartsFail swaps the process-wide default thread attributes for its
 * lifetime so that thread starts fail. Both are scoped: a Gate must be opened before the pool
 * shuts down, and ThreadStartsFail must be destroyed before anything else needs a thread.
 */
#include "Platform/Foundation/ThreadPool.h"
#include "Platform/Foundation/ThreadName.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "tests/support/LogCapture.h"
#include "tests/support/Eventually.h"

namespace Foundation {
namespace {

// Holds work items until released, counting how many run at once.
class Gate {
 public:
  // Counts the caller in and updates the peak before waiting, and notifies first so that a
  // WaitForInside caller wakes; the caller stays blocked until Open, then leaves and decrements
  // the count.
  void Enter() {
    std::unique_lock lock(mutex_);
    ++inside_;
    peak_ = std::max(peak_, inside_);
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    --inside_;
  }
  // Blocks until at least count callers are held in Enter at once, for example 3 in the
  // bounded-pool test, which shows that many workers are busy together.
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

// While it lives no thread can start: the default stack of a new thread is
// larger than any address space.
class ThreadStartsFail {
 public:
  // Keeps the old defaults in saved_ so the destructor can restore and then release them.
  ThreadStartsFail() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t{1} << 48);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~ThreadStartsFail() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }
  // Copying is deleted because two copies would each restore and destroy the same saved
  // attributes.
  ThreadStartsFail(const ThreadStartsFail&) = delete;
  ThreadStartsFail& operator=(const ThreadStartsFail&) = delete;

 private:
  pthread_attr_t saved_;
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
  // Waiting for three inside before opening makes a peak of 3 mean the bound was reached, not only
  // respected; the remaining five items then run on the same three workers before Shutdown
  // returns.
  gate.WaitForInside(3);
  gate.Open();
  pool.Shutdown();
  EXPECT_EQ(finished, 8) << "work queued before shutdown is not lost";
  EXPECT_EQ(gate.Peak(), 3);
  EXPECT_FALSE(pool.QueueWorkItem([&] { ++finished; })) << "work after shutdown is refused";
  EXPECT_EQ(finished, 8);
}

std::string ThisThreadsName() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(ThreadPool, WorkersCarryTheirNameAndANameIsCutWhereTheSystemCutsIt) {
  std::string workerName;
  {
    ThreadPool pool(1);
    pool.QueueWorkItem([&] { workerName = ThisThreadsName(); });
  }  // joined: the name was read before
  EXPECT_EQ(workerName, "pool");
  // Linux keeps at most 15 bytes of a thread name plus its terminator, which is why
  // ThisThreadsName uses a 16-byte buffer and the long name reads back as its first 15 characters.
  std::string longName;
  std::thread([&] {
    NameThisThread("a-name-longer-than-fifteen-bytes");
    longName = ThisThreadsName();
  }).join();
  EXPECT_EQ(longName, "a-name-longer-t");
}

TEST(ThreadPool, AFailingItemIsLoggedAndTheWorkerCarriesOn) {
  MelodeckTest::LogCapture log;
  std::atomic<bool> ran{false};
  {
    ThreadPool pool(1);
    // With one worker, the second item can only run on the thread whose previous item threw, so
    // ran being true shows that the worker survived the exception.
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
  // Runs on a worker: the nested item is queued while the pool is live, and Shutdown called from a
  // worker must throw std::logic_error instead of waiting.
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
  // Waiting for outerDone keeps the outer item from racing the main Shutdown; ran equal to 2 then
  // shows the nested item was still drained.
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return outerDone.load(); }));
  pool.Shutdown();
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(refused);
}

TEST(ThreadPool, WhenNoWorkerCanStartAnItemWaitsForABusyOneOrIsRefusedWhole) {
  // A worker there, busy: the item is taken and runs once it comes free.
  {
    ThreadPool pool(2);
    Gate gate;
    std::atomic<bool> ran{false};
    // The first item holds one of the two workers in the gate, so the next item needs either a
    // second thread or the busy one.
    ASSERT_TRUE(pool.QueueWorkItem([&] { gate.Enter(); }));
    gate.WaitForInside(1);
    bool queued = false;
    {
      const ThreadStartsFail noThreads;
      // Starting a second worker fails here, yet QueueWorkItem must neither throw nor refuse,
      // because the existing worker takes the item once the gate opens.
      EXPECT_NO_THROW(queued = pool.QueueWorkItem([&] { ran = true; }));
    }
    gate.Open();
    EXPECT_TRUE(queued);
    EXPECT_TRUE(MelodeckTest::Eventually([&] { return ran.load(); }));
  }
  // No worker at all: the caller is told, and a later item's worker does not
  // run the refused one behind its back.
  ThreadPool pool(2);
  // In a fresh pool no worker exists, so the failed start throws std::system_error and the item
  // worth 10 must not stay queued; ran ending at 1 proves the later worker ran only its own item.
  std::atomic<int> ran{0};
  {
    const ThreadStartsFail noThreads;
    EXPECT_THROW(pool.QueueWorkItem([&] { ran += 10; }), std::system_error);
  }
  ASSERT_TRUE(pool.QueueWorkItem([&] { ran += 1; }));
  pool.Shutdown();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace Foundation
