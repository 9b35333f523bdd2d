// The service library's part of AppState: the reachability answer (and the
// no-connection alert it asks the root controller for) and the
// network-activity counter with the status-bar indicator.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Melodeck/Core/Service/AppStateNetwork.h"
#include "Melodeck/Core/Service/AppStateReachability.h"
#include "Platform/UIKit/UIApplication.h"
#include "QuorvelsLib/Util.h"
#include "TableDialog/HtmlElement.h"
#include "tests/support/FakeMainViewController.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"

namespace AppState = Melodeck::AppState;
using Member = MelodeckTest::FakeMainViewController::Member;
using SystemConfiguration::NetworkReachabilityFlags;

namespace {

// TearDown resets AppState, so neither the reachability answer nor the activity count carries into
// the next test. log_ collects whatever is logged while the test runs.
class AppStateReachability : public MelodeckTest::MainQueueFixture {
 protected:
  void TearDown() override { AppState::ResetForTests(); }
  MelodeckTest::LogCapture log_;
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
    // Each case gets its own fake reachability with the case's flags. With no flags at all, the
    // check must count the host as unreachable.
    MelodeckTest::FakeReachability reachability(c.flags);
    const auto controller = std::make_shared<MelodeckTest::FakeMainViewController>();
    // A new controller per case keeps the alert counts from adding up across cases.
    AppState::SetRootController(controller);
    // HostReachable is answered right away. The alert only runs once PumpUntilIdle drains the main
    // queue, so its count is 0 before the pump and 1 after it, and only when unreachable.
    AppState::CheckRemoteHost();
    EXPECT_EQ(AppState::HostReachable(), c.reachable);
    EXPECT_EQ(controller->Calls(Member::ShowNoConnectionAlert), 0)
        << "the alert is posted, not shown on the calling thread";
    MelodeckTest::PumpUntilIdle();
    EXPECT_EQ(controller->Calls(Member::ShowNoConnectionAlert), c.reachable ? 0 : 1);
  }
  AppState::ResetForTests();
  EXPECT_FALSE(AppState::HostReachable()) << "the reset forgets the answer";
}

TEST_F(AppStateReachability, NetworkActivityCountNeverGoesBelowZero) {
  auto& application = UIKit::UIApplication::SharedApplication();
  // Two pushes raise the count to 2. The first pop must leave the indicator shown, because it only
  // hides when the count is back at 0.
  AppState::PushNetworkActivity();
  AppState::PushNetworkActivity();
  EXPECT_TRUE(application.NetworkActivityIndicatorVisible());
  AppState::PopNetworkActivity();
  EXPECT_TRUE(application.NetworkActivityIndicatorVisible()) << "one operation is still running";
  AppState::PopNetworkActivity();
  EXPECT_FALSE(application.NetworkActivityIndicatorVisible());
  EXPECT_TRUE(log_.Lines().empty());
  // This pop has nothing to balance. The count stays at 0 rather than going to -1, and exactly one
  // line is logged.
  AppState::PopNetworkActivity();
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
  EXPECT_FALSE(application.NetworkActivityIndicatorVisible());
  EXPECT_EQ(log_.Lines().size(), 1u) << "an unbalanced pop logs one line";
  // Since the count was clamped at 0, this push brings it to 1, not 0.
  AppState::PushNetworkActivity();
  EXPECT_EQ(AppState::NetworkActivityCount(), 1) << "the next push counts from 0 again";
  AppState::ResetForTests();
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
  EXPECT_FALSE(application.NetworkActivityIndicatorVisible()) << "the reset ends what it counted";
}

// The app's requests, the utility toolkit's and a web page's load each count
// themselves: however they overlap, the indicator shows until the last ends.
TEST_F(AppStateReachability, NetworkActivityStaysShownUntilEveryWriterHasEnded) {
  // Three separate counters feed one indicator: AppState's push and pop, the toolkit's on and off,
  // and the page element's activity flag. Each step below ends one writer while another is still
  // running.
  auto& application = UIKit::UIApplication::SharedApplication();
  AppState::PushNetworkActivity();
  QuorvelsLib::Util::TurnOnNetworkActivity();
  // The toolkit's count is back at 0 here, but the app's push is still open, so the indicator
  // stays shown.
  QuorvelsLib::Util::TurnOffNetworkActivity();
  EXPECT_TRUE(application.NetworkActivityIndicatorVisible()) << "the app's request still runs";
  TableDialog::HtmlElement::NetworkActivity(true);
  AppState::PopNetworkActivity();
  EXPECT_TRUE(application.NetworkActivityIndicatorVisible()) << "the page still loads";
  QuorvelsLib::Util::TurnOnNetworkActivity();
  TableDialog::HtmlElement::NetworkActivity(false);
  EXPECT_TRUE(application.NetworkActivityIndicatorVisible()) << "the toolkit's request still runs";
  // This ends the last open writer, so the indicator hides, and no unbalanced call was logged on
  // the way.
  QuorvelsLib::Util::TurnOffNetworkActivity();
  EXPECT_FALSE(application.NetworkActivityIndicatorVisible());
  EXPECT_TRUE(log_.Lines().empty());
}
