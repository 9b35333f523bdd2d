/*
 * Fixture steps for sign-in screen tests, on top of LibraryFixture. SetUp clears stored
 * credentials, library settings, cookies and the documents folder. It then installs the challenge
 * prompt, the app delegate and a root view controller that screens are presented from.
 * StartService creates the music service fixture and exposes its address through
 * MELODECK_SERVICE_URL; TearDown removes that variable. The test clock does not advance by itself:
 * only WaitForOutcome and FinishFades move it.
 */
#include "tests/Melodeck/Screens/SignInScreensFixture.h"

#include <cstdlib>
#include <filesystem>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Screens/BaseViewController.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UINavigationItem.h"

namespace MelodeckTest {

using namespace std::chrono_literals;

void SignInScreensFixture::SetUp() {
  LibraryFixture::SetUp();
  // With auto-advance off, time passes only through explicit Advance calls, so timeouts and
  // retries fire when a test steps the clock.
  clock_->SetAutoAdvance(false);
  Melodeck::BaseViewController::ResetForTests();
  Melodeck::AppSettings::SetUserName(std::nullopt);
  Melodeck::AppSettings::SetPassword(std::nullopt);
  Melodeck::AppSettings::SetUpdatePoint(std::nullopt);
  Melodeck::AppSettings::SetLibraryVersion(0);
  Melodeck::AppSettings::SetLibraryCheckValue(0);
  Melodeck::AppSettings::SetPlaybackOption(false);
  // Every test starts without a session: no cookie in the store or on disk.
  Melodeck::MusicServiceBase::SharedCookies()->Clear();
  // Deleting every entry of the documents folder removes any session saved there by an earlier
  // test.
  for (const auto& entry : std::filesystem::directory_iterator(Melodeck::AppState::DocumentsFolder())) {
    std::filesystem::remove(entry.path());
  }
  Melodeck::MusicService::SetChallengePrompt(prompt_);
  UIKit::UIAlertView::ResetShownAlerts();
  UIKit::UIApplication::SharedApplication().SetDelegate(delegate_);
  delegate_->window->MakeKeyAndVisible();
  // The root controller's view is added to the key window so Present has an on-screen controller
  // to present from.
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
  UIKit::UIApplication::ResetShared();
  Melodeck::AppSettings::SetUserName(std::nullopt);
  Melodeck::AppSettings::SetPassword(std::nullopt);
  unsetenv("MELODECK_SERVICE_URL");
  LibraryFixture::TearDown();
}

// A second call replaces the earlier service fixture. setenv overwrites any earlier value.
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
  // The right button is reached through the view the toolbar shows for the navigation item's right
  // bar button item, so the tap lands where a user would tap.
  ui_.Tap(*screen.Toolbar()->ViewForItem(*screen.NavigationItem()->RightBarButtonItem()));
}

bool SignInScreensFixture::WaitForOutcome(Melodeck::SignInScreen& screen) {
  // The clock moves only here: a second step's answer is looked for every
  // 100 ms on it.
  return PumpUntil(
      [&] {
        // Each poll moves the clock 100 ms before checking, so a one-hour limit allows up to 36000
        // polls.
        clock_->Advance(100ms);
        return !screen.SigningIn();
      },
      1h);
}

void SignInScreensFixture::FinishFades() {
  // Four one-second steps, each followed by a settle, move the clock 4 s in total.
  for (int step = 0; step < 4; ++step) {
    clock_->Advance(1s);
    ui_.Settle();
  }
}

}  // namespace MelodeckTest
