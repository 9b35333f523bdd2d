// The sign-in and settings screens against the music service, driven as a
// user does: a table of attempts (success, refusal, the second step answered
// and cancelled, the service down, a name with spaces round it, a password
// with spaces), the validation alert without a request, a refused attempt
// whose client the next one reuses, the settings switch stored at once and
// the settings screen's own sign-in, also while the stored account's is
// still under way.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <ostream>
#include <optional>
#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Melodeck/Screens/Account/AccountController.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Account/SettingsViewController.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "tests/Melodeck/Screens/Account/SignInScreensFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"

namespace Melodeck {
namespace {

using MelodeckTest::AccountState;
using MelodeckTest::MusicServiceOptions;
using MelodeckTest::PumpUntil;

class SignInScreensTest : public MelodeckTest::SignInScreensFixture {
 protected:
  // Signs in as the service's account through the sign-in screen; the
  // client, once its first refreshes have ended.
  std::shared_ptr<MusicService> SignInAsTheAccount(MelodeckTest::MusicServiceFixture& service) {
    auto first = std::make_shared<AccountController>();
    Present(first);
    Fill(*first, service.Account(), service.Password());
    TapRightButton(*first);
    EXPECT_TRUE(WaitForOutcome(*first));
    FinishFades();  // the progress box lies over the fields until it has faded out
    const auto client = std::dynamic_pointer_cast<MusicService>(AppState::CurrentAccount());
    if (client) {
      EXPECT_TRUE(PumpUntil([&] { return !client->LibraryRefreshBusy() && !client->PlaylistRefreshBusy(); }));
    }
    return client;
  }
};

struct AttemptCase {
  const char* Name = "";
  std::function<void(MusicServiceOptions&)> Service = {};
  // What is typed, from the service's account and password.
  std::function<std::string(const std::string&)> TypedName = {};
  std::function<std::string(const std::string&)> TypedPassword = {};
  // The second step: none, answered with the service's code, or cancelled.
  enum class Challenge { None, Answer, Cancel } Step = Challenge::None;
  bool StopServiceFirst = false;
  bool SignsIn = true;
  // The error alert's text on a failure ("" : any text).
  std::string_view Error = {};
};

void PrintTo(const AttemptCase& c, std::ostream* out) { *out << c.Name; }

std::string Same(const std::string& text) { return text; }

class SignInAttemptTest : public SignInScreensTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(SignInAttemptTest, TheOutcomeReachesTheScreenTheSettingsAndTheEvent) {
  const AttemptCase& c = GetParam();
  MusicServiceOptions options = MusicServiceOptions::Demo(3);
  if (c.Service) c.Service(options);
  auto& service = StartService(options);
  const std::string typedName = c.TypedName(service.Account());
  const std::string typedPassword = c.TypedPassword(service.Password());
  MelodeckTest::LogCapture log;

  auto screen = std::make_shared<AccountController>();
  Present(screen);
  int events = 0;
  const auto token = AccountController::SignedIn().Add([&](AccountController& sender, const ApiEventArgs& args) {
    ++events;
    EXPECT_EQ(&sender, screen.get());
    // Stored, current and closed before the event.
    EXPECT_EQ(AppSettings::UserName(), service.Account());
    EXPECT_EQ(AppSettings::Password(), typedPassword);
    EXPECT_NE(args.Value(), nullptr);
    EXPECT_EQ(args.Value(), AppState::CurrentAccount());
    EXPECT_EQ(root_->ModalViewController(), nullptr);
  });
  Fill(*screen, typedName, typedPassword);
  if (c.StopServiceFirst) service.Stop();

  TapRightButton(*screen);
  EXPECT_TRUE(screen->SigningIn());
  EXPECT_FALSE(screen->NavigationItem()->LeftBarButtonItem()->Enabled());
  EXPECT_FALSE(screen->NavigationItem()->RightBarButtonItem()->Enabled());
  ASSERT_NE(screen->Hud(), nullptr);
  EXPECT_NE(screen->Hud()->Superview(), nullptr);
  TapRightButton(*screen);  // disabled: no second attempt
  if (c.Step != AttemptCase::Challenge::None) {
    AnswerChallenge(c.Step == AttemptCase::Challenge::Answer ? std::optional(options.Challenge) : std::nullopt);
  }
  ASSERT_TRUE(WaitForOutcome(*screen));
  FinishFades();
  AccountController::SignedIn().Remove(token);

  EXPECT_TRUE(screen->Hud()->IsFinished());
  EXPECT_EQ(screen->Hud()->Superview(), nullptr);
  EXPECT_TRUE(screen->NavigationItem()->LeftBarButtonItem()->Enabled());
  EXPECT_TRUE(screen->NavigationItem()->RightBarButtonItem()->Enabled());
  ExpectSecretKept(typedPassword, log.Lines());
  if (c.SignsIn) {
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(AppState::CurrentAccount()->IsSignedIn());
    EXPECT_EQ(screen->Alert(), nullptr);
  } else {
    EXPECT_EQ(events, 0);
    EXPECT_EQ(root_->ModalViewController(), screen.get());
    EXPECT_EQ(AppSettings::UserName(), std::nullopt);
    EXPECT_EQ(AppSettings::Password(), std::nullopt);
    ASSERT_NE(screen->Alert(), nullptr);
    EXPECT_TRUE(screen->Alert()->Visible());
    EXPECT_EQ(screen->Alert()->Title(), ScreenTexts::SignInErrorTitle);
    if (!c.Error.empty()) {
      EXPECT_EQ(screen->Alert()->Message(), c.Error);
    }
    EXPECT_EQ(screen->Alert()->Message().find(typedPassword), std::string::npos);
    // The client made for the attempt stays for the next one.
    EXPECT_NE(AppState::CurrentAccount(), nullptr);
    // The fields stay as typed.
    EXPECT_EQ(screen->EmailField()->Text(), typedName);
    EXPECT_EQ(screen->PasswordField()->Text(), typedPassword);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignInAttemptTest,
    ::testing::Values(
        AttemptCase{.Name = "Success", .TypedName = Same, .TypedPassword = Same},
        AttemptCase{.Name = "Refused",
                    .TypedName = Same,
                    .TypedPassword = [](const std::string& password) { return password + "x"; },
                    .SignsIn = false,
                    .Error = ServiceTexts::SignInRefusedMessage},
        AttemptCase{.Name = "ChallengeAnswered",
                    .Service = [](MusicServiceOptions& o) { o.Challenge = "246810"; },
                    .TypedName = Same,
                    .TypedPassword = Same,
                    .Step = AttemptCase::Challenge::Answer},
        AttemptCase{.Name = "ChallengeCancelled",
                    .Service = [](MusicServiceOptions& o) { o.Challenge = "246810"; },
                    .TypedName = Same,
                    .TypedPassword = Same,
                    .Step = AttemptCase::Challenge::Cancel,
                    .SignsIn = false},
        AttemptCase{.Name = "ServiceDown",
                    .TypedName = Same,
                    .TypedPassword = Same,
                    .StopServiceFirst = true,
                    .SignsIn = false,
                    .Error = ScreenTexts::ServiceUnreachableMessage},
        AttemptCase{.Name = "NameWithSpacesAround",
                    .TypedName = [](const std::string& name) { return "  " + name + "  "; },
                    .TypedPassword = Same},
        AttemptCase{.Name = "PasswordWithSpaces",
                    .Service = [](MusicServiceOptions& o) { o.Password = "  open sesame "; },
                    .TypedName = Same,
                    .TypedPassword = Same}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SignInScreensTest, AnEmptyValueShowsTheValidationAlertAndSendsNothing) {
  auto& service = StartService();
  for (const auto& [name, password] : {std::pair<std::string, std::string>{"   ", "secret"},
                                       std::pair<std::string, std::string>{service.Account(), ""}}) {
    auto screen = std::make_shared<AccountController>();
    Present(screen);
    Fill(*screen, name, password);
    ui_.Return();  // the password field's return signs in
    EXPECT_FALSE(screen->SigningIn());
    ASSERT_NE(screen->Alert(), nullptr);
    EXPECT_EQ(screen->Alert()->Message(), ScreenTexts::MissingFieldsMessage);
    EXPECT_EQ(screen->Hud(), nullptr);
    screen->Alert()->DismissWithClickedButtonIndex(0, false);
    screen->CancelClicked();
    ui_.Settle();
  }
  EXPECT_TRUE(service.RequestLog().empty());
  EXPECT_EQ(AppState::CurrentAccount(), nullptr);
}

TEST_F(SignInScreensTest, ARefusedAttemptKeepsItsClientForTheNext) {
  auto& service = StartService();
  auto screen = std::make_shared<AccountController>();
  Present(screen);
  Fill(*screen, service.Account(), "wrong");
  TapRightButton(*screen);
  ASSERT_TRUE(WaitForOutcome(*screen));
  const auto client = AppState::CurrentAccount();
  ASSERT_NE(client, nullptr);
  screen->Alert()->DismissWithClickedButtonIndex(0, false);
  FinishFades();  // the progress box lies over the fields until it has faded out

  ui_.Tap(*screen->PasswordField());
  for (int i = 0; i < 5; ++i) ui_.Backspace();
  ui_.Type(service.Password());
  TapRightButton(*screen);
  ASSERT_TRUE(WaitForOutcome(*screen));
  EXPECT_EQ(AppState::CurrentAccount(), client);
  EXPECT_TRUE(client->IsSignedIn());
  EXPECT_EQ(AppSettings::Password(), service.Password());
}

TEST_F(SignInScreensTest, TheSettingsSwitchIsStoredAtOnceAndDoneOnlyCloses) {
  AppSettings::SetUserName(std::string("someone@example.test"));
  AppSettings::SetPassword(std::string("kept"));
  auto screen = std::make_shared<SettingsViewController>();
  Present(screen);
  EXPECT_EQ(screen->EmailField()->Text(), "someone@example.test");
  EXPECT_EQ(screen->PasswordField()->Text(), "kept");
  EXPECT_FALSE(screen->OptionSwitch()->On());
  ui_.Tap(*screen->OptionSwitch());
  EXPECT_TRUE(AppSettings::PlaybackOption());
  ui_.Tap(*screen->OptionSwitch());
  EXPECT_FALSE(AppSettings::PlaybackOption());
  ui_.Tap(*screen->OptionSwitch());
  TapRightButton(*screen);
  ui_.Settle();
  EXPECT_EQ(root_->ModalViewController(), nullptr);
  EXPECT_TRUE(AppSettings::PlaybackOption());
  EXPECT_EQ(AppSettings::UserName(), "someone@example.test");
  EXPECT_EQ(AppState::CurrentAccount(), nullptr);
}

// Done with an account and password other than the stored ones signs in
// with them first: a refusal keeps the screen open with the alert and the
// stored account as it was; a success closes it and stores them.
TEST_F(SignInScreensTest, DoneWithChangedFieldsSignsInFirstAndClosesOnSuccess) {
  auto& service = StartService();
  AppSettings::SetUserName(std::string("someone@example.test"));
  AppSettings::SetPassword(std::string("kept"));
  auto screen = std::make_shared<SettingsViewController>();
  Present(screen);
  const auto retype = [&](UIKit::UITextField& field, const std::string& text) {
    ui_.Tap(field);
    ui_.DeleteAll(field);
    ui_.Type(text);
  };
  retype(*screen->EmailField(), service.Account());
  retype(*screen->PasswordField(), service.Password() + "x");
  TapRightButton(*screen);
  ASSERT_TRUE(WaitForOutcome(*screen));
  ASSERT_NE(screen->Alert(), nullptr);
  EXPECT_EQ(screen->Alert()->Message(), ServiceTexts::SignInRefusedMessage);
  EXPECT_EQ(root_->ModalViewController(), screen.get());
  EXPECT_EQ(AppSettings::UserName(), "someone@example.test");
  EXPECT_EQ(AppSettings::Password(), "kept");
  screen->Alert()->DismissWithClickedButtonIndex(0, false);
  FinishFades();

  retype(*screen->PasswordField(), service.Password());
  TapRightButton(*screen);
  ASSERT_TRUE(WaitForOutcome(*screen));
  EXPECT_EQ(root_->ModalViewController(), nullptr);
  EXPECT_EQ(AppSettings::UserName(), service.Account());
  EXPECT_EQ(AppSettings::Password(), service.Password());
  ASSERT_NE(AppState::CurrentAccount(), nullptr);
  EXPECT_TRUE(AppState::CurrentAccount()->IsSignedIn());
}

TEST_F(SignInScreensTest, TheSettingsScreenSignsInFromItsPasswordField) {
  auto& service = StartService();
  AppSettings::SetUserName(service.Account());
  auto screen = std::make_shared<SettingsViewController>();
  Present(screen);
  int events = 0;
  const auto token = SettingsViewController::AccountChanged().Add(
      [&](SettingsViewController&, const ApiEventArgs& args) {
        ++events;
        EXPECT_EQ(args.Value(), AppState::CurrentAccount());
      });
  ui_.Tap(*screen->PasswordField());
  ui_.Type(service.Password());
  ui_.ReturnWithoutSettling();  // the attempt's outcome waits for WaitForOutcome
  EXPECT_TRUE(screen->SigningIn());
  ASSERT_TRUE(WaitForOutcome(*screen));
  SettingsViewController::AccountChanged().Remove(token);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(root_->ModalViewController(), nullptr);
  EXPECT_EQ(AppSettings::Password(), service.Password());
}

TEST_F(SignInScreensTest, AFailedChangeToAnotherAccountLeavesTheFirstOneAsItWas) {
  auto& service = StartService();
  const auto client = SignInAsTheAccount(service);
  ASSERT_NE(client, nullptr);
  AppState::RebuildCaches(true);
  const AccountState before = AccountState::Now(service.Account());
  ASSERT_FALSE(before.CookieFile.empty());
  ASSERT_GT(before.Songs, 0u);
  const auto cookies = MusicServiceBase::SharedCookies()->All();

  auto settings = std::make_shared<SettingsViewController>();
  Present(settings);
  ui_.Tap(*settings->EmailField());
  for (std::size_t i = 0; i < service.Account().size(); ++i) ui_.Backspace();
  ui_.Type("someone-else@example.test");
  ui_.Tap(*settings->PasswordField());
  ui_.Return();
  ASSERT_TRUE(WaitForOutcome(*settings));
  ASSERT_NE(settings->Alert(), nullptr);
  EXPECT_EQ(settings->Alert()->Message(), ServiceTexts::SignInRefusedMessage);

  EXPECT_EQ(AccountState::Now(service.Account()), before);
  EXPECT_EQ(MusicServiceBase::SharedCookies()->All().size(), cookies.size());
  EXPECT_FALSE(std::filesystem::exists(MusicServiceBase::CookieFileFor("someone-else@example.test")));
  // A still works: a page as A.
  service.ClearRequestLog();
  std::atomic<bool> done{false};
  client->RefreshLibrary([&] { done = true; });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  EXPECT_FALSE(service.RequestLog().empty());
  for (const auto& request : service.RequestLog()) EXPECT_LT(request.Status, 400) << request.Path;
}

// The first sign-in's session is kept in the cookie store, and with it the
// client can sign in without sending a password: a new password typed into
// the settings must still be checked, not stored on the session's word.
TEST_F(SignInScreensTest, AWrongPasswordInTheSettingsIsRefusedWhileTheSessionStands) {
  auto& service = StartService();
  const auto client = SignInAsTheAccount(service);
  ASSERT_NE(client, nullptr);
  const AccountState before = AccountState::Now(service.Account());
  ASSERT_FALSE(before.CookieFile.empty());
  const auto cookies = MusicServiceBase::SharedCookies()->All();
  ASSERT_FALSE(cookies.empty());

  auto settings = std::make_shared<SettingsViewController>();
  Present(settings);
  ui_.Tap(*settings->PasswordField());
  ui_.Type("x");
  ui_.ReturnWithoutSettling();
  ASSERT_TRUE(WaitForOutcome(*settings));
  ASSERT_NE(settings->Alert(), nullptr);
  EXPECT_EQ(settings->Alert()->Message(), ServiceTexts::SignInRefusedMessage);
  EXPECT_EQ(root_->ModalViewController(), settings.get());

  EXPECT_EQ(AccountState::Now(service.Account()), before);
  EXPECT_EQ(MusicServiceBase::SharedCookies()->All(), cookies);
  EXPECT_TRUE(client->IsSignedIn());
}

// The same while the stored account's sign-in, as the first list screen
// starts it, is still under way on the same client (the service holds its
// token page): the attempt sets the kept session aside and gives it back,
// and that must not happen over the session the first sign-in gets
// meanwhile. Once both are over the client still works: its session token
// and its session cookie are the service's.
TEST_F(SignInScreensTest, AWrongPasswordInTheSettingsWhileTheStoredAccountSignsInLeavesThatSessionWorking) {
  auto& service = StartService();
  AppSettings::SetPassword(service.Password());
  AppSettings::SetUserName(service.Account());
  const auto client = std::make_shared<MusicService>(MusicServiceBase::CookieFileFor(service.Account()).string());
  AppState::SetCurrentAccount(client);
  const int heldTokenPage = service.AddFault("stall:on=token,count=1");
  auto stored = std::async(std::launch::async, [&] {
    bool signedIn = false;
    client->SignIn(service.Account(), service.Password(), [&](bool result) { signedIn = result; });
    return signedIn;
  });
  // Whichever way the test ends, nothing stays held for `stored` to wait on.
  struct ReleaseHeld {
    MelodeckTest::MusicServiceFixture& service;
    ~ReleaseHeld() { service.ClearFaults(); }
  } releaseHeld{service};
  ASSERT_TRUE(service.WaitUntilHeld(Protocol::TokenPagePath));
  // The attempt's own form is held too, should it get that far meanwhile.
  const int heldForm = service.AddFault("stall:on=signin,count=1");
  const auto formHeld = [&] {
    const auto log = service.RequestLog();
    return std::any_of(log.begin(), log.end(), [](const MelodeckTest::LoggedRequest& request) {
      return request.Path == Protocol::SignInFormPath && request.Status == 0;
    });
  };

  MelodeckTest::LogCapture log;
  auto settings = std::make_shared<SettingsViewController>();
  Present(settings);
  ui_.Tap(*settings->PasswordField());
  ui_.Type("x");
  ui_.ReturnWithoutSettling();
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return log.Contains(ServiceTexts::LogSignInWaits) || formHeld(); }));
  service.RemoveFault(heldTokenPage);
  ASSERT_TRUE(PumpUntil([&] { return stored.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(stored.get()) << "the stored account signed in";
  service.RemoveFault(heldForm);
  ASSERT_TRUE(WaitForOutcome(*settings));
  ASSERT_NE(settings->Alert(), nullptr);
  EXPECT_EQ(settings->Alert()->Message(), ServiceTexts::SignInRefusedMessage);
  ASSERT_TRUE(PumpUntil([&] { return !client->LibraryRefreshBusy() && !client->PlaylistRefreshBusy(); }));

  service.ClearRequestLog();
  std::atomic<bool> done{false};
  EXPECT_TRUE(client->RefreshLibrary([&] { done = true; })) << "the session token is the service's";
  ASSERT_TRUE(PumpUntil([&] { return done.load() && !client->PlaylistRefreshBusy(); }));
  EXPECT_NO_THROW(client->GetStreamUrl(service.Library()["songs"][0]["id"].get<std::string>()))
      << "the session cookie is the service's";
  for (const auto& request : service.RequestLog()) EXPECT_LT(request.Status, 400) << request.Path;
}

}  // namespace
}  // namespace Melodeck
