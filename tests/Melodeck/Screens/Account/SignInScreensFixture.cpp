#include "tests/Melodeck/Screens/Account/SignInScreensFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "tests/support/FileBytes.h"

namespace MelodeckTest {

using namespace std::chrono_literals;

void SignInScreensFixture::SetUp() {
  LibraryFixture::SetUp();
  clock_->SetAutoAdvance(false);
  Melodeck::BaseViewController::ResetForTests();
  Melodeck::AppSettings::SetUserName(std::nullopt);
  Melodeck::AppSettings::SetPassword(std::nullopt);
  Melodeck::AppSettings::SetUpdatePoint(std::nullopt);
  Melodeck::AppSettings::SetLibraryVersion(0);
  Melodeck::AppSettings::SetLibraryCheckValue(0);
  Melodeck::AppSettings::SetPlaybackOption(false);
  // Every test starts without a session: no cookie in the store or on disk
  // (a store not made yet holds none; making one needs the network library).
  if (const auto cookies = Melodeck::AppState::Cookies()) cookies->Clear();
  for (const auto& entry : std::filesystem::directory_iterator(Melodeck::AppState::DocumentsFolder())) {
    std::filesystem::remove(entry.path());
  }
  Melodeck::MusicService::SetChallengePrompt(prompt_);
  UIKit::UIAlertView::ResetShownAlerts();
  UIKit::UIApplication::SharedApplication().SetDelegate(delegate_);
  delegate_->window->MakeKeyAndVisible();
  root_ = std::make_shared<UIKit::UIViewController>();
  delegate_->window->AddSubview(root_->View());
}

void SignInScreensFixture::TearDown() {
  // The clients' threads end before the service and the clock go; none may
  // wait for a clock that no longer moves.
  clock_->SetAutoAdvance(true);
  Melodeck::AppState::SetCurrentAccount(nullptr);
  Melodeck::MusicService::SetChallengePrompt(nullptr);
  root_.reset();
  // The replaced application is kept alive, and with it its delegate: let go
  // of ours, so this test's window (and a progress box still in it) goes with
  // the test instead of staying first among the windows of the next.
  UIKit::UIApplication::SharedApplication().SetDelegate(nullptr);
  UIKit::UIApplication::ResetShared();
  Melodeck::AppSettings::SetUserName(std::nullopt);
  Melodeck::AppSettings::SetPassword(std::nullopt);
  unsetenv("MELODECK_SERVICE_URL");
  LibraryFixture::TearDown();
}

MusicServiceFixture& SignInScreensFixture::StartService(MusicServiceOptions options) {
  service_ = std::make_unique<MusicServiceFixture>(std::move(options));
  setenv("MELODECK_SERVICE_URL", service_->BaseUrl().c_str(), 1);
  return *service_;
}

void SignInScreensFixture::Present(const std::shared_ptr<Melodeck::SignInScreen>& screen) {
  root_->PresentModalViewController(screen, false);
  ui_.Settle();
}

void SignInScreensFixture::Fill(Melodeck::SignInScreen& screen, std::string_view accountName,
                                std::string_view password) {
  ui_.Tap(*screen.EmailField());
  ui_.Type(accountName);
  ui_.Tap(*screen.PasswordField());
  ui_.Type(password);
}

void SignInScreensFixture::TapRightButton(Melodeck::SignInScreen& screen) {
  ui_.TapWithoutSettling(*screen.Toolbar()->ViewForItem(*screen.NavigationItem()->RightBarButtonItem()));
}

bool SignInScreensFixture::WaitForOutcome(Melodeck::SignInScreen& screen) {
  // The clock moves only here, and only for a thread blocked in a sleep on
  // it: a second step's answer is looked for every 100 ms. The transfers'
  // no-data time-outs read the same clock, so moving it on every pump would
  // let them run out on a slow machine.
  int blocked = -1;  // a sleep begun before this call gets its step too
  return PumpUntil(
      [&] {
        if (const int now = clock_->BlockedWaits(); now != blocked) {
          blocked = now;
          clock_->Advance(100ms);
        }
        return !screen.SigningIn();
      },
      5min);
}

void SignInScreensFixture::FinishFades() {
  for (int step = 0; step < 4; ++step) {
    clock_->Advance(1s);
    ui_.Settle();
  }
}

AccountState AccountState::Now(const std::string& account) {
  return {Melodeck::AppState::CurrentAccount(),
          ReadFileBytes(Melodeck::MusicServiceBase::CookieFileFor(account)),
          Melodeck::AppSettings::UpdatePoint(),
          Melodeck::AppSettings::LibraryVersion(),
          Melodeck::AppSettings::UserName(),
          Melodeck::AppSettings::Password(),
          Melodeck::AppState::AllSongs()->size()};
}

void SignInScreensFixture::AnswerChallenge(const std::optional<std::string>& answer) {
  ASSERT_TRUE(PumpUntil([&] { return prompt_->Alert() && prompt_->Alert()->Visible(); }));
  const auto alert = prompt_->Alert();
  ui_.Settle();
  if (answer) ui_.Type(*answer);
  ui_.Tap(*alert->Buttons()[answer ? 1 : 0]);
}

void SignInScreensFixture::ExpectSecretKept(const std::string& secret, const std::vector<std::string>& logLines) {
  const std::string encoded = FormEncode(secret);
  const auto holds = [&](std::string_view text) {
    return text.find(secret) != std::string_view::npos || text.find(encoded) != std::string_view::npos;
  };
  for (const auto& line : logLines) EXPECT_FALSE(holds(line)) << "log line: " << line;
  const std::filesystem::path credentials = std::filesystem::path(Melodeck::AppState::AppRoot()) / "Private";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Melodeck::AppState::AppRoot())) {
    if (!entry.is_regular_file() || entry.path().parent_path() == credentials) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    EXPECT_FALSE(holds(bytes)) << "file: " << entry.path();
  }
}

}  // namespace MelodeckTest
