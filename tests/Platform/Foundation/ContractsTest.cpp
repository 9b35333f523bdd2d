#include "Platform/Foundation/Contracts.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace Foundation {
namespace {

// The checks abort the process: each broken contract is tried in a child of
// its own (a fresh process, not a copy of this one's threads).
class ContractsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kContractsChecked) GTEST_SKIP() << "this build leaves the contract checks out";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

void AssertOnOtherThread() {
  std::thread other([] { AssertMainThread(); });
  other.join();
}

TEST_F(ContractsTest, MainThreadContractHoldsOnTheMainThreadAndAbortsElsewhere) {
  AssertMainThread();
  EXPECT_DEATH(AssertOnOtherThread(), "main-thread contract broken in .*AssertOnOtherThread");
}

TEST_F(ContractsTest, HeldLockContractWantsTheLockOfThatMutexHeld) {
  std::mutex mutex;
  std::mutex other;
  std::unique_lock held(mutex);
  AssertHolds(held, mutex);

  std::unique_lock released(other);
  released.unlock();
  std::unique_lock ofAnother(other);
  EXPECT_DEATH(AssertHolds(released, other), "held-lock contract broken");
  EXPECT_DEATH(AssertHolds(ofAnother, mutex), "held-lock contract broken");
}

}  // namespace
}  // namespace Foundation
