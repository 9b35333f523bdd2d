// The sign-in screen, the settings screen and the verification-code alert
// at scale 2 against references made by this code. Set
// MELODECK_UPDATE_REFERENCES=1 to write new references.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Screens/Account/AccountController.h"
#include "Melodeck/Screens/Account/SettingsViewController.h"
#include "tests/Melodeck/Screens/Account/SignInScreensFixture.h"
#include "tests/support/ReferenceImage.h"

namespace Melodeck {
namespace {

// Resolved against MELODECK_SOURCE_DIR, so the reference pictures are read from the source tree
// whatever folder the tests run in.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";

class SignInScreensPictureTest : public MelodeckTest::SignInScreensFixture {};

TEST_F(SignInScreensPictureTest, TheSignInScreen) {
  auto screen = std::make_shared<AccountController>();
  Present(screen);
  ui_.Tap(*screen->EmailField());
  ui_.Type("listener@example.test");
  // Settling before rendering lets the typed text reach the screen's drawing.
  ui_.Settle();
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "sign-in@2x.png"));
}

TEST_F(SignInScreensPictureTest, TheSettingsScreen) {
  AppSettings::SetUserName(std::string("listener@example.test"));
  AppSettings::SetPassword(std::string("kept secret"));
  AppSettings::SetPlaybackOption(true);
  // The stored settings are set before the screen is made, because the settings screen fills its
  // fields and switch from them.
  auto screen = std::make_shared<SettingsViewController>();
  Present(screen);
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "settings@2x.png"));
}

TEST_F(SignInScreensPictureTest, TheVerificationCodeAlert) {
  auto screen = std::make_shared<AccountController>();
  Present(screen);
  // Asking the prompt directly, with a callback that ignores the answer, shows the alert without a
  // service or a sign-in attempt.
  prompt_->Ask([](std::optional<std::string>) {});
  ui_.Settle();
  ui_.Type("2468");
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "challenge-alert@2x.png"));
  // Button 0 is the one AnswerChallenge taps to cancel; dismissing without animation keeps the
  // alert from staying shown past the test.
  prompt_->Alert()->DismissWithClickedButtonIndex(0, false);
}

}  // namespace
}  // namespace Melodeck
