// The first start without a stored account: the sign-in screen. Typing the
// account and password and Return shows the progress box, then the tab bar,
// and the import runs; a wrong password shows the sign-in error alert, keeps
// the fields as typed and stores no account.

#include <gtest/gtest.h>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Screens/AccountController.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UIAlertView.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/Melodeck/App/StoredState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

// Taps the fields and types into them as a person does, ending with Return.
void TypeAccount(UIKitDriver& ui, Melodeck::SignInScreen& screen, std::string_view account, std::string_view password) {
  ui.Tap(*screen.EmailField());
  ui.Type(account);
  ui.Return();  // on to the password field
  ui.Type(password);
  ui.Return();
}

TEST(SignInTest, TypedAccountSignsInThenTheTabBarAndTheImport) {
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    const auto screen = app.ShownSignInScreen();
    ASSERT_TRUE(screen);
    TypeAccount(app.Ui(), *screen, service.Account(), service.Password());
    EXPECT_TRUE(screen->Hud()) << "the progress box while the sign-in runs";
    ASSERT_TRUE(app.PumpUntil([&] { return !app.SignInScreen(); }, 60s)) << "the tab bar again";
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(*app.Songs().TableView()) == static_cast<int>(kRoadSongs); }));
    EXPECT_EQ(Melodeck::AppSettings::UserName(), service.Account());
  }
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
}

TEST(SignInTest, WrongPasswordShowsTheErrorAndStoresNothing) {
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  LogCapture logs;
  const std::string wrong = "not-" + service.Password();
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    const auto screen = app.ShownSignInScreen();
    ASSERT_TRUE(screen);
    const StoredState before = StoredState::Read(root.Path());
    TypeAccount(app.Ui(), *screen, service.Account(), wrong);
    ASSERT_TRUE(app.PumpUntil([&] {
      return screen->Alert() && screen->Alert()->Title() == Melodeck::ScreenTexts::SignInFailedTitle;
    }, 60s));
    EXPECT_EQ(screen->EmailField()->Text(), service.Account());
    EXPECT_EQ(screen->PasswordField()->Text(), wrong);
    EXPECT_EQ(app.SignInScreen(), screen) << "the sign-in screen stays";
    EXPECT_EQ(Melodeck::AppSettings::UserName(), std::nullopt);
    EXPECT_EQ(Melodeck::AppSettings::Password(), std::nullopt);
    EXPECT_EQ(StoredState::Read(root.Path()), before);
  }
  ExpectSecretsInPlace(root.Path(), wrong, logs.Lines());
}

}  // namespace
}  // namespace MelodeckTest
