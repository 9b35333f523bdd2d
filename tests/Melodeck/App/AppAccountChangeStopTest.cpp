// The stop while the service holds the sign-in of another account than the
// current one (a change of account, on the thread pool): the new client is
// not current until its sign-in succeeds, so the stop, which ends the
// current client's requests, must reach it through the change. On the
// manual clock the request's no-data time-out never comes, so nothing else
// could end it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Service/AppStateNetwork.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Melodeck/Screens/Account/SignInAttempt.h"
#include "tests/Melodeck/App/AppFixture.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/SignedInClient.h"

namespace MelodeckTest {
namespace {

constexpr const char* kSecond = "second@example.test";

class AppAccountChangeStopTest : public AppFixture {
 protected:
  ScopedManualClock clock_;
};

TEST_F(AppAccountChangeStopTest, WillTerminateEndsTheStalledSignInOfTheNewAccountAtOnce) {
  MusicServiceOptions options = MusicServiceOptions::Demo(10);
  options.MoreAccounts.push_back({.Name = kSecond, .DemoSongs = 4});
  MusicServiceFixture service(options);
  setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
  Launch();
  Melodeck::AppState::SetCurrentAccount(SignInClient(service));
  service.AddFault("stall:on=signin-page");
  // The outcome is posted to the main queue, which the stop ends unrun.
  ASSERT_TRUE(Melodeck::SignInAttempt::Start({kSecond, service.OtherAccount(0).Password},
                                             [](const Melodeck::SignInAttempt::Outcome&) {}));
  ASSERT_TRUE(service.WaitUntilHeld(Melodeck::Protocol::SignInPagePath));

  const bool inTime = TerminateWithoutLettingGo([&service] { service.ClearFaults(); });
  unsetenv("MELODECK_SERVICE_URL");
  EXPECT_TRUE(inTime) << "the stop waited for the held sign-in page of the new account";
  EXPECT_EQ(Melodeck::AppState::NetworkActivityCount(), 0);
}

}  // namespace
}  // namespace MelodeckTest
