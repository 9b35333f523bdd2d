#pragma once
// The sign-in and settings screens against a test's music service: the
// shared application with a window and a plain root screen that presents
// them, the text-field challenge prompt installed, the account settings
// cleared, a manual clock that moves only when told (the progress box's fades
// and the second step's polling run on it) and helpers
// that fill the fields and tap the toolbar buttons as a user does.
// Main thread: the test's.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Service/MusicServiceBase.h"
#include "Melodeck/Screens/Account/SignInScreen.h"
#include "Melodeck/Screens/Account/TextFieldChallengePrompt.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/Melodeck/Screens/WindowDelegate.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/UIKitDriver.h"

namespace MelodeckTest {

// The current account's session and bookkeeping, as a test reads them back.
struct AccountState {
  std::shared_ptr<Melodeck::MusicServiceBase> Client;
  std::vector<std::byte> CookieFile;  // of `account`, as Now was given it
  std::optional<std::string> UpdatePoint;
  int LibraryVersion = 0;
  std::optional<std::string> UserName;
  std::optional<std::string> Password;
  std::size_t Songs = 0;

  static AccountState Now(const std::string& account);
  bool operator==(const AccountState&) const = default;
};

class SignInScreensFixture : public LibraryFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the service (a small demo library unless `options` says else)
  // and points the service address setting at it.
  MusicServiceFixture& StartService(MusicServiceOptions options = MusicServiceOptions::Demo(3));
  MusicServiceFixture& Service() { return *service_; }

  // Presents `screen` over the root screen, without animation.
  void Present(const std::shared_ptr<Melodeck::SignInScreen>& screen);
  // Taps each field and types into it (after what it holds).
  void Fill(Melodeck::SignInScreen& screen, std::string_view accountName, std::string_view password);
  // Taps the toolbar's view of the navigation item's right button, without
  // settling: an attempt it starts is still under way on return however
  // quickly it fails (its outcome waits in the main queue for
  // WaitForOutcome).
  void TapRightButton(Melodeck::SignInScreen& screen);
  // Pumps the main queue, moving the clock on, until the attempt's outcome
  // is in; false on a miss.
  bool WaitForOutcome(Melodeck::SignInScreen& screen);
  // Lets the progress box fade out.
  void FinishFades();
  // Answers (or cancels, with nullopt) the second step once it is asked.
  void AnswerChallenge(const std::optional<std::string>& answer);
  // Fails the test when `secret`, as typed or form-encoded, is in a line of
  // `logLines` or in a file under the app root other than the credential
  // file.
  static void ExpectSecretKept(const std::string& secret, const std::vector<std::string>& logLines);

  ScopedManualClock clock_;
  ScopedMainQueue mainQueue_;
  std::shared_ptr<WindowDelegate> delegate_ = std::make_shared<WindowDelegate>();
  UIKitDriver ui_{delegate_->window.get()};
  std::shared_ptr<UIKit::UIViewController> root_;
  std::shared_ptr<Melodeck::TextFieldChallengePrompt> prompt_ = std::make_shared<Melodeck::TextFieldChallengePrompt>();

 private:
  std::unique_ptr<MusicServiceFixture> service_;
};

}  // namespace MelodeckTest
