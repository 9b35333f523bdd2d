#include "Melodeck/Service/NetworkReachabilityHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Melodeck/Core/ServiceAddress.h"
#include "Platform/SystemConfiguration/NetworkReachability.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/MainQueue.h"

namespace Melodeck {

// The test's way to the helper's internal ad-hoc check.
struct NetworkReachabilityHelperTestPeer {
  static bool IsAdHocWiFiNetworkAvailable() { return NetworkReachabilityHelper::IsAdHocWiFiNetworkAvailable(); }
};

namespace {

using Flags = SystemConfiguration::NetworkReachabilityFlags;
using SystemConfiguration::NetworkReachability;

class ReachabilityHelperTest : public MelodeckTest::MainQueueFixture {
 protected:
  void SetUp() override {
    unsetenv(ServiceAddress::kEnvironmentVariable);
    ServiceAddress::SetBaseUrl(std::nullopt);
  }
  void TearDown() override { ServiceAddress::SetBaseUrl(std::nullopt); }

  MelodeckTest::ScopedManualClock clock;
  MelodeckTest::FakeReachability fake;
};

TEST_F(ReachabilityHelperTest, FlagsGiveTheseAnswers) {
  const auto R = Flags::Reachable, C = Flags::ConnectionRequired, W = Flags::IsWWAN, D = Flags::IsDirect;
  constexpr auto No = NetworkStatus::NotReachable, Carrier = NetworkStatus::ReachableViaCarrierDataNetwork,
                 WiFi = NetworkStatus::ReachableViaWiFiNetwork;
  struct Case {
    std::optional<Flags> flags;
    bool hostReachable;
    NetworkStatus remoteHost;
    NetworkStatus internet;
    bool adHoc;
  } cases[] = {
      {std::nullopt, false, No, No, false},  // flags cannot be read
      {Flags::None, false, No, No, false},   // no network at all
      {C, false, No, No, false},             // not reachable
      {R, true, WiFi, WiFi, false},
      {R | C, false, No, No, false},         // a connection would first have to be made
      {R | C | W, true, Carrier, Carrier, false},
      {R | W, true, Carrier, Carrier, false},
      {R | D, true, WiFi, No, true},         // a direct (ad-hoc) network is no internet connection
      {R | D | W, true, Carrier, No, true},
      {R | C | D, false, No, No, false},     // direct, but not reachable now
      {W, false, No, No, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags ? static_cast<int>(*c.flags) : -1);
    fake.SetFlags(c.flags);
    EXPECT_EQ(NetworkReachabilityHelper::IsHostReachable("music.example.com"), c.hostReachable);
    EXPECT_EQ(NetworkReachabilityHelper::RemoteHostStatus(), c.remoteHost);
    EXPECT_EQ(NetworkReachabilityHelper::InternetConnectionStatus(), c.internet);
    EXPECT_EQ(NetworkReachabilityHelperTestPeer::IsAdHocWiFiNetworkAvailable(), c.adHoc);
  }
  const auto asked = fake.Asked();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "169.254.0.0"), asked.end()) << "the link-local network is asked";
}

TEST_F(ReachabilityHelperTest, AnEmptyHostNameIsUnreachableWithoutAskingThePlatform) {
  EXPECT_FALSE(NetworkReachabilityHelper::IsHostReachable(""));
  EXPECT_TRUE(fake.Asked().empty());
}

TEST_F(ReachabilityHelperTest, TheRemoteHostIsTheServiceAddressHostAndTheInternetIsTheDefaultRoute) {
  ServiceAddress::SetBaseUrl("https://music.example.com:8443/api");
  NetworkReachabilityHelper::RemoteHostStatus();
  NetworkReachabilityHelper::InternetConnectionStatus();
  ServiceAddress::SetBaseUrl("http://localhost:9000");
  NetworkReachabilityHelper::RemoteHostStatus();
  EXPECT_EQ(fake.Asked(), (std::vector<std::string>{"music.example.com", "0.0.0.0", "localhost"}));

  setenv(ServiceAddress::kEnvironmentVariable, "http://not-loopback.example", 1);
  ServiceAddress::SetBaseUrl(std::nullopt);
  EXPECT_EQ(NetworkReachabilityHelper::RemoteHostStatus(), NetworkStatus::NotReachable)
      << "an unusable service address is reported, not thrown";
  unsetenv(ServiceAddress::kEnvironmentVariable);
}

TEST_F(ReachabilityHelperTest, AFlagChangeRaisesTheChangeEventOnTheMainThread) {
  int raised = 0;
  const auto token = NetworkReachabilityHelper::AddReachabilityChanged([&] {
    EXPECT_TRUE(Foundation::IsMainThread());
    ++raised;
  });
  EXPECT_EQ(NetworkReachabilityHelper::InternetConnectionStatus(), NetworkStatus::ReachableViaWiFiNetwork);
  fake.SetFlags(Flags::None);
  clock->Advance(NetworkReachability::kPollInterval);
  EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return raised > 0; }));

  // A handler still installed shows that the next change has been raised.
  NetworkReachabilityHelper::RemoveReachabilityChanged(token);
  int witnessed = 0;
  const auto witness = NetworkReachabilityHelper::AddReachabilityChanged([&] { ++witnessed; });
  const int before = raised;
  fake.SetFlags(Flags::Reachable);
  clock->Advance(NetworkReachability::kPollInterval);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return witnessed > 0; }));
  EXPECT_EQ(raised, before) << "a removed handler is not called";
  NetworkReachabilityHelper::RemoveReachabilityChanged(witness);
}

}  // namespace
}  // namespace Melodeck
