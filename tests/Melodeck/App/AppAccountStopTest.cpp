// The stop while the service holds the stored account's sign-in, which runs
// on the thread pool: the pool item holds the client, so releasing the client
// does not end its request. WillTerminate ends it; on the manual clock the
// request's no-data time-out never comes, so nothing else could.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <exception>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Service/AppStateNetwork.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/ThreadPool.h"
#include "tests/Melodeck/App/AppFixture.h"
#include "tests/support/MusicServiceFixture.h"

namespace MelodeckTest {
namespace {

class AppAccountStopTest : public AppFixture {
 protected:
  ScopedManualClock clock_;
};

TEST_F(AppAccountStopTest, WillTerminateEndsAStalledSignInOnThePoolAtOnce) {
  MusicServiceFixture service(MusicServiceOptions::Demo(10));
  service.AddFault("stall:on=signin-page");
  setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
  Launch();
  auto client = std::make_shared<Melodeck::MusicService>();
  Melodeck::AppState::SetCurrentAccount(client);
  std::atomic<bool> signInEnded{false};
  ASSERT_TRUE(Foundation::ThreadPool::Shared().QueueWorkItem([client, &service, &signInEnded] {
    try {
      client->SignIn(service.Account(), service.Password(), {});
    } catch (const std::exception&) {
      // Ended by the stop.
    }
    signInEnded = true;
  }));
  client.reset();
  ASSERT_TRUE(service.WaitUntilHeld(Melodeck::Protocol::SignInPagePath));

  const bool inTime = TerminateWithoutLettingGo([&service] { service.ClearFaults(); });
  unsetenv("MELODECK_SERVICE_URL");
  EXPECT_TRUE(inTime) << "the stop waited for the held sign-in page";
  EXPECT_TRUE(signInEnded);
  EXPECT_EQ(Melodeck::AppState::NetworkActivityCount(), 0);
}

}  // namespace
}  // namespace MelodeckTest
