// The sign-in screen on a machine whose network library cannot be loaded
// (this suite runs with a broken libcurl.so.4 first on LD_LIBRARY_PATH, see
// tests/support/CMakeLists.txt): the attempt fails with the sign-in error
// alert naming the library, the fields stay as typed, nothing is stored and
// the screen can try again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Screens/Account/AccountController.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "tests/Melodeck/Screens/Account/SignInScreensFixture.h"

namespace Melodeck {
namespace {

class SignInWithoutNetworkLibraryTest : public MelodeckTest::SignInScreensFixture {};

TEST_F(SignInWithoutNetworkLibraryTest, TheAttemptShowsTheLibraryErrorAndStoresNothing) {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  if (path == nullptr || std::string(path).find("broken-network-library") == std::string::npos) {
    GTEST_SKIP() << "run through ctest, which hides the library";
  }
  auto screen = std::make_shared<AccountController>();
  Present(screen);
  Fill(*screen, "listener@example.test", "secret");
  for (int attempt = 0; attempt < 2; ++attempt) {
    TapRightButton(*screen);
    ASSERT_TRUE(WaitForOutcome(*screen));
    FinishFades();
    ASSERT_NE(screen->Alert(), nullptr);
    EXPECT_TRUE(screen->Alert()->Visible());
    EXPECT_EQ(screen->Alert()->Title(), ScreenTexts::SignInErrorTitle);
    EXPECT_NE(screen->Alert()->Message().find("the network library libcurl.so.4 cannot be used"), std::string::npos)
        << screen->Alert()->Message();
    EXPECT_EQ(screen->EmailField()->Text(), "listener@example.test");
    EXPECT_EQ(screen->PasswordField()->Text(), "secret");
    EXPECT_EQ(AppSettings::UserName(), std::nullopt);
    EXPECT_EQ(AppSettings::Password(), std::nullopt);
    EXPECT_TRUE(screen->NavigationItem()->RightBarButtonItem()->Enabled());
    screen->Alert()->DismissWithClickedButtonIndex(0, false);
  }
  ExpectSecretKept("secret", {});
}

}  // namespace
}  // namespace Melodeck
