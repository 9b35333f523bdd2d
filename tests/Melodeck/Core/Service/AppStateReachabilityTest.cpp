#include <gtest/gtest.h>

#include <optional>

#include "Melodeck/Core/AppState.h"
#include "Platform/UIKit/UIAlertView.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/MainQueue.h"

using Melodeck::AppState;
using SystemConfiguration::NetworkReachabilityFlags;
using UIKit::UIAlertView;

namespace {

class AppStateReachability : public MelodeckTest::MainQueueFixture {
 protected:
  void TearDown() override {
    UIAlertView::ResetShownAlerts();
    AppState::ResetForTests();
  }
};

}  // namespace

TEST_F(AppStateReachability, UnreachableHostIsRememberedAndAlertedOnce) {
  struct Case {
    std::optional<NetworkReachabilityFlags> flags;
    bool reachable;
  } cases[] = {
      {NetworkReachabilityFlags::Reachable, true},
      {NetworkReachabilityFlags::ConnectionRequired, false},
      {std::nullopt, false},  // the flags cannot be read
  };
  for (const Case& c : cases) {
    MelodeckTest::FakeReachability reachability(c.flags);
    UIAlertView::ResetShownAlerts();
    AppState::CheckRemoteHost();
    EXPECT_EQ(AppState::HostReachable(), c.reachable);
    EXPECT_TRUE(UIAlertView::ShownAlerts().empty()) << "the alert is posted, not shown on the calling thread";
    MelodeckTest::PumpUntilIdle();
    const auto alerts = UIAlertView::ShownAlerts();
    ASSERT_EQ(alerts.size(), c.reachable ? 0u : 1u);
    if (!c.reachable) {
      EXPECT_EQ(alerts[0]->Title(), "No connection to the music service");
      EXPECT_EQ(alerts[0]->Message(), "");
      ASSERT_EQ(alerts[0]->NumberOfButtons(), 1);
      EXPECT_EQ(alerts[0]->ButtonTitle(0), "OK");
      EXPECT_EQ(alerts[0]->CancelButtonIndex(), 0);
    }
  }
}
