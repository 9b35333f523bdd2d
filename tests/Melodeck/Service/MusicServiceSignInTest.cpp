// The sign-in exchange against the local music service: one table of
// scenarios, a stalled reply, and where the password and the session token
// end up.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Service/AppStateNetwork.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/Net/HttpException.h"
#include "Platform/UIKit/UIAlertView.h"
#include "tests/support/FileMode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/TempAppRoot.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
namespace P = Protocol;

// The refresh comes with the library sync; here it is the status request
// alone, which is what the sign-in's result depends on.
class SignInClient final : public MusicService {
 public:
  using MusicService::MusicService;
  bool RefreshLibrary(Completion completion) override {
    bool ok = false;
    try {
      ok = nlohmann::json::parse(Post(BaseAddress() + std::string(P::StatusPath) + SessionToken(), ""))
               .contains(P::LibraryStateMember);
    } catch (const std::exception&) {
    }
    refreshes += ok;
    if (completion) completion();
    return ok;
  }
  bool RefreshLibrary() override { return RefreshLibrary(Completion()); }
  std::atomic<int> refreshes{0};
};

class ScriptedPrompt final : public ChallengePrompt {
 public:
  explicit ScriptedPrompt(std::optional<std::string> reply) : reply_(std::move(reply)) {}
  void Ask(Answered answered) override {
    ++asked;
    answered(reply_);
  }
  std::atomic<int> asked{0};

 private:
  std::optional<std::string> reply_;
};

struct Outcome {
  bool finished = false;
  std::optional<bool> done;     // what the done callback got, if it ran
  std::string error;            // "", "refused", or the Net error kind's name
};

// Runs a sign-in on a worker thread while this (the main) thread serves the
// main queue, as the sign-in screens do. `meanwhile`, if given, runs once on
// this thread after the worker has started, before the main queue is served
// (the sign-in needs the main queue only for a challenge prompt). A sign-in
// that has not finished within the safety limit fails the test and ends the
// program: the worker still uses this frame, so it can be neither joined nor
// left behind.
Outcome SignInOnWorker(MusicService& client, const std::string& account, const std::string& password,
                       const std::function<void()>& meanwhile = {}) {
  Outcome outcome;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    try {
      client.SignIn(account, password, [&](bool result) { outcome.done = result; });
    } catch (const MusicServiceError& error) {
      outcome.error = error.ErrorKind() == MusicServiceError::Kind::SignInRefused ? "refused" : error.what();
      if (error.ErrorKind() == MusicServiceError::Kind::SignInRefused) {
        EXPECT_EQ(error.what(), std::string(ServiceTexts::SignInRefusedMessage));
      }
    } catch (const Net::HttpException& error) {
      outcome.error = Net::HttpErrorKindName(error.Kind());
    }
    finished = true;
  });
  if (meanwhile) meanwhile();
  if (!MelodeckTest::PumpUntil([&] { return finished.load(); }, 60s)) {
    ADD_FAILURE() << "the sign-in did not finish";
    std::abort();
  }
  worker.join();
  MelodeckTest::PumpUntilIdle();
  outcome.finished = finished;
  return outcome;
}

int Count(const std::vector<MelodeckTest::LoggedRequest>& log, std::string_view method, std::string_view path) {
  int count = 0;
  for (const auto& request : log) count += request.Method == method && request.Path == path;
  return count;
}

std::string PathOnly(std::string_view path) { return std::string(path.substr(0, path.find('?'))); }

int AlertsTitled(std::string_view title) {
  int count = 0;
  for (const auto& alert : UIKit::UIAlertView::ShownAlerts()) count += alert->Title() == title;
  return count;
}

class MusicServiceSignInTest : public ::testing::Test {
 protected:
  void SetUp() override { UIKit::UIAlertView::ResetShownAlerts(); }
  void TearDown() override {
    MusicService::SetChallengePrompt(nullptr);
    UIKit::UIAlertView::ResetShownAlerts();
    AppState::ResetForTests();
    unsetenv("MELODECK_SERVICE_URL");
  }
  MelodeckTest::ScopedMainQueue mainQueue_;
};

TEST_F(MusicServiceSignInTest, Scenarios) {
  struct Scenario {
    std::string name;
    std::string challenge;                  // the service's second-step code
    std::optional<std::string> userAnswer;  // nullopt: the user cancels
    bool wrongPassword = false;
    bool earlierSignIn = false;  // a first sign-in left its cookie file behind
    bool expireSessions = false; // ... whose session the service then ended
    bool serviceDown = false;
    // What the measured sign-in must do.
    std::string error;
    int formPosts = 0;
    int challengePosts = 0;
    bool cookieFile = false;
    bool noPrompt = false;   // no challenge prompt installed
    std::string fault = {};  // a fault switch of the service
  };
  const Scenario scenarios[] = {
      {"fresh sign-in", "", {}, false, false, false, false, "", 1, 0, true},
      {"refused", "", {}, true, false, false, false, "refused", 1, 0, false},
      // The retry after the answer finds the new sign-in cookie: no third form post.
      {"challenge answered", "424242", "424242", false, false, false, false, "", 2, 1, true},
      // Goes on without a session, so the status request fails.
      {"challenge cancelled", "424242", std::nullopt, false, false, false, false, "error status", 1, 0, false},
      // Nobody to ask counts as cancelled, with a log line.
      {"challenge without a prompt", "424242", "424242", false, false, false, false, "error status", 1, 0, false,
       true},
      {"stored cookies", "", {}, false, true, false, false, "", 0, 0, true},
      {"expired session", "", {}, false, true, true, false, "", 1, 0, true},
      {"service down", "", {}, false, false, false, true, Net::HttpErrorKindName(Net::HttpErrorKind::Connect), 0, 0,
       false},
      // The client's own error, which never quotes the reply; nothing kept.
      {"cut status reply", "", {}, false, false, false, false, "status reply is not JSON", 1, 0, false, false,
       "malformed-json:on=status"},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    MelodeckTest::TempAppRoot root;
    MelodeckTest::MusicServiceOptions options = MelodeckTest::MusicServiceOptions::Demo(3);
    options.Challenge = s.challenge;
    if (!s.fault.empty()) options.Faults = {s.fault};
    MelodeckTest::MusicServiceFixture service(options);
    setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
    AppState::Initialise();
    auto prompt = std::make_shared<ScriptedPrompt>(s.userAnswer);
    if (!s.noPrompt) MusicService::SetChallengePrompt(prompt);
    const auto cookieFile = MusicServiceBase::CookieFileFor(service.Account());

    std::string staleToken;
    if (s.earlierSignIn) {
      SignInClient first(cookieFile.string());
      ASSERT_EQ(SignInOnWorker(first, service.Account(), service.Password()).done, true);
      staleToken = first.SessionToken();
      AppState::SetCookies(nullptr);  // a new run: the store is read back from the file
      if (s.expireSessions) service.ExpireSessions();
      service.ClearRequestLog();
    }
    if (s.serviceDown) service.Stop();

    SignInClient client(cookieFile.string());
    MelodeckTest::LogCapture logged;
    const Outcome outcome = SignInOnWorker(client, service.Account(),
                                           s.wrongPassword ? service.Password() + "x" : service.Password());
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, s.error);
    EXPECT_EQ(outcome.done, s.error.empty() ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(client.IsSignedIn(), s.error.empty());
    EXPECT_EQ(AppState::NetworkActivityCount(), 0);
    EXPECT_EQ(AlertsTitled(ServiceTexts::ConnectionAlertTitle), s.serviceDown ? 1 : 0);
    EXPECT_EQ(prompt->asked.load(), s.challenge.empty() || s.noPrompt ? 0 : 1);
    EXPECT_EQ(logged.Contains(ServiceTexts::LogNoChallengePrompt), s.noPrompt);

    if (!s.serviceDown) {
      const auto log = service.RequestLog();
      EXPECT_EQ(Count(log, "POST", P::SignInFormPath), s.formPosts);
      EXPECT_EQ(Count(log, "POST", P::ChallengeFormPath), s.challengePosts);
      if (s.error.empty()) {
        EXPECT_EQ(client.refreshes.load(), 1);
        EXPECT_TRUE(client.SessionToken().starts_with(P::SessionCookieMark)) << client.SessionToken();
        if (s.expireSessions) {
          EXPECT_NE(client.SessionToken(), staleToken);  // the stale token was dropped
        } else if (s.earlierSignIn) {
          EXPECT_EQ(client.SessionToken(), staleToken);
        }
        EXPECT_GE(Count(log, "POST", PathOnly(P::StatusPath)), 1);
      }
    }
    EXPECT_EQ(std::filesystem::exists(cookieFile), s.cookieFile);
    if (s.cookieFile) {
      EXPECT_EQ(MelodeckTest::FileModeOf(cookieFile), 0600u);
      std::stringstream text;
      text << std::ifstream(cookieFile).rdbuf();
      EXPECT_NE(text.str().find(client.SessionToken().substr(P::SessionCookieMark.size())), std::string::npos);
    }
    MusicService::SetChallengePrompt(nullptr);
    AppState::ResetForTests();
    UIKit::UIAlertView::ResetShownAlerts();
  }
}

TEST_F(MusicServiceSignInTest, StalledReplyEndsWithinTheTimeOut) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::MusicServiceOptions options = MelodeckTest::MusicServiceOptions::Demo(3);
  options.Faults = {"stall:on=signin"};
  MelodeckTest::MusicServiceFixture service(options);
  setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
  AppState::Initialise();
  MelodeckTest::ScopedManualClock clock;
  SignInClient client;
  // Once the service holds the form post, the clock moves past the no-data
  // time-out at once.
  const Outcome outcome = SignInOnWorker(client, service.Account(), service.Password(), [&] {
    EXPECT_TRUE(service.WaitUntilHeld(P::SignInFormPath));
    clock->Advance(1h);
  });
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.error, Net::HttpErrorKindName(Net::HttpErrorKind::Timeout));
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

// The client going away (or the app stopping) ends a sign-in held at any of
// its pages; on the manual clock nothing else can.
TEST_F(MusicServiceSignInTest, StopTransfersEndsAStalledPageAtOnce) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::MusicServiceFixture service(MelodeckTest::MusicServiceOptions::Demo(3));
  setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
  AppState::Initialise();
  MelodeckTest::ScopedManualClock clock;
  for (const auto& [fault, path] : {std::pair{"stall:on=signin-page", P::SignInPagePath},
                                    std::pair{"stall:on=signin", P::SignInFormPath}}) {
    SCOPED_TRACE(fault);
    const int stall = service.AddFault(fault);
    SignInClient client;
    const Outcome outcome = SignInOnWorker(client, service.Account(), service.Password(), [&] {
      EXPECT_TRUE(service.WaitUntilHeld(path));
      client.StopTransfers();
    });
    service.RemoveFault(stall);
    EXPECT_EQ(outcome.error, Net::HttpErrorKindName(Net::HttpErrorKind::Aborted));
    EXPECT_EQ(AppState::NetworkActivityCount(), 0);
  }
}

TEST_F(MusicServiceSignInTest, PasswordAndTokenStayWhereTheyBelong) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::MusicServiceFixture service(MelodeckTest::MusicServiceOptions::Demo(3));
  setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
  AppState::Initialise();
  MelodeckTest::LogCapture log;
  AppSettings::SetUserName(service.Account());
  AppSettings::SetPassword(service.Password());

  const auto cookieFile = MusicServiceBase::CookieFileFor(service.Account());
  SignInClient client(cookieFile.string());
  ASSERT_EQ(SignInOnWorker(client, *AppSettings::UserName(), *AppSettings::Password()).done, true);
  const std::string token = client.SessionToken().substr(P::SessionCookieMark.size());
  ASSERT_FALSE(token.empty());

  std::vector<std::filesystem::path> withPassword;
  std::vector<std::filesystem::path> withToken;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path())) {
    if (!entry.is_regular_file()) continue;
    std::stringstream text;
    text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    if (text.str().find(service.Password()) != std::string::npos) withPassword.push_back(entry.path());
    if (text.str().find(token) != std::string::npos) withToken.push_back(entry.path());
  }
  ASSERT_EQ(withPassword.size(), 1u);
  EXPECT_NE(withPassword[0], cookieFile);
  EXPECT_EQ(MelodeckTest::FileModeOf(withPassword[0]), 0600u);
  EXPECT_EQ(withToken, std::vector<std::filesystem::path>{cookieFile});
  EXPECT_EQ(MelodeckTest::FileModeOf(cookieFile), 0600u);
  EXPECT_FALSE(log.Contains(service.Password()));
  EXPECT_FALSE(log.Contains(token));
}

// The page requests of the sign-in transport, as the service sees them: the
// shared store's cookies go out, the Referer is the one asked for (the token
// page for the keep-alive request).
TEST_F(MusicServiceSignInTest, PageRequestsCarryTheirRefererAndCookies) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::MusicServiceFixture service(MelodeckTest::MusicServiceOptions::Demo(1));
  setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
  AppState::Initialise();
  SignInClient client;
  ASSERT_EQ(SignInOnWorker(client, service.Account(), service.Password()).done, true);
  const std::string cookies = MusicServiceBase::SharedCookies()->CookieHeaderFor(service.BaseUrl() + "/");
  ASSERT_FALSE(cookies.empty());
  service.ClearRequestLog();

  const std::string signInPage = service.BaseUrl() + std::string(P::SignInPagePath);
  const std::string referer = service.BaseUrl() + "/somewhere";
  EXPECT_NE(client.GetPage(signInPage, referer).find(P::HiddenValueField), std::string::npos);
  EXPECT_EQ(client.GetPage(signInPage, "").find(P::SignInRefusedMark), std::string::npos);
  const auto keepAlive = client.CreateKeepAliveRequest(service.BaseUrl() + std::string(P::TokenPagePath));
  EXPECT_EQ(MusicServiceBase::Http().Send(keepAlive).Status, 200);

  const auto log = service.RequestLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].Header("Referer"), referer);
  EXPECT_FALSE(log[1].HasHeader("Referer"));
  EXPECT_EQ(log[2].Path, P::TokenPagePath);
  EXPECT_EQ(log[2].Header("Referer"), service.BaseUrl() + std::string(P::TokenPagePath));
  EXPECT_EQ(log[2].Header("Connection"), "keep-alive");
  for (const auto& request : log) {
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Header("User-Agent"), ServiceTexts::UserAgent);
    EXPECT_NE(request.Header("Cookie"), "") << request.Path;
  }
}

}  // namespace
}  // namespace Melodeck
