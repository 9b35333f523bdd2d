#include "Platform/SystemConfiguration/NetworkReachability.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FakeReachability.h"
#include "tests/support/MainQueue.h"

namespace SystemConfiguration {
namespace {

using namespace std::chrono_literals;
using Flags = NetworkReachabilityFlags;

class NetworkReachabilityTest : public MelodeckTest::MainQueueFixture {
 protected:
  MelodeckTest::ScopedManualClock clock;
  MelodeckTest::FakeReachability fake{Flags::Reachable};
};

TEST_F(NetworkReachabilityTest, ReadsFlagsForItsTargetThroughTheProvider) {
  EXPECT_EQ(NetworkReachability("music.example.com").GetFlags(), Flags::Reachable);
  EXPECT_EQ(NetworkReachability(Ipv4Address{0, 0, 0, 0}).GetFlags(), Flags::Reachable);
  fake.SetFlags(std::nullopt);
  EXPECT_EQ(NetworkReachability("music.example.com").GetFlags(), std::nullopt);
  EXPECT_EQ(fake.Asked(), (std::vector<std::string>{"music.example.com", "0.0.0.0", "music.example.com"}));
}

TEST_F(NetworkReachabilityTest, AScheduledObjectReportsEachChangeOnceOnTheMainThread) {
  NetworkReachability reachability("music.example.com");
  std::vector<Flags> reported;
  reachability.SetNotification([&](Flags flags) {
    EXPECT_TRUE(Foundation::IsMainThread());
    reported.push_back(flags);
  });
  reachability.Schedule();
  reachability.GetFlags();  // the baseline: Reachable
  reachability.Schedule();  // idempotent: keeps the baseline

  const auto poll = [&] {
    const auto asked = fake.Asked().size();
    clock->Advance(NetworkReachability::kPollInterval);
    // The read runs on the pool; its result comes back through the queue.
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return fake.Asked().size() > asked && !reachability.IsPolling(); }));
  };
  poll();
  EXPECT_TRUE(reported.empty()) << "no change, no report";
  fake.SetFlags(Flags::Reachable | Flags::IsWWAN);
  poll();
  EXPECT_EQ(reported, std::vector<Flags>{Flags::Reachable | Flags::IsWWAN});
  fake.SetFlags(std::nullopt);
  poll();
  EXPECT_EQ(reported, (std::vector<Flags>{Flags::Reachable | Flags::IsWWAN, Flags::None}));

  reachability.Unschedule();
  EXPECT_FALSE(reachability.IsScheduled());
  fake.SetFlags(Flags::Reachable);
  const auto asked = fake.Asked().size();
  clock->Advance(NetworkReachability::kPollInterval * 3);
  MelodeckTest::PumpUntilIdle();
  // A poll starts on the main thread when its timer fires and stays in flight
  // until its read is back, so a poll begun would show in one or the other.
  EXPECT_FALSE(reachability.IsPolling()) << "an unscheduled object polls no more";
  EXPECT_EQ(fake.Asked().size(), asked) << "an unscheduled object polls no more";
}

}  // namespace
}  // namespace SystemConfiguration
