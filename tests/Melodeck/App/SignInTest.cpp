// The first start without a stored account: the sign-in screen. Typing the
// account and password and Return shows the progress box, then the tab bar,
// and the import runs; then the settings screen signs in as a second
// account, whose library takes the place of the first's and whose edits
// reach the service. A wrong password shows the sign-in error alert, keeps
// the fields as typed and stores no account.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Screens/Account/AccountController.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Account/SettingsViewController.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/Melodeck/App/StoredState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/RowAccessory.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/ShownRows.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSecondAccount = "second@example.test";
constexpr const char* kSecondLibrary = R"({"library_state": 7, "songs": [
  {"id": "b1", "title": "Second One", "artist": "B Artist", "album": "B Album", "track": 1, "seconds": 1},
  {"id": "b2", "title": "Second Two", "artist": "B Artist", "album": "B Album", "track": 2, "seconds": 1}],
  "playlists": [{"id": "bp", "title": "Second's list", "songs": ["b1"]}]})";

// Taps the fields and types into them as a person does, ending with Return:
// what a field holds is deleted first.
void TypeAccount(UIKitDriver& ui, Melodeck::SignInScreen& screen, std::string_view account, std::string_view password) {
  ui.Tap(*screen.EmailField());
  ui.DeleteAll(*screen.EmailField());
  ui.Type(account);
  ui.Return();  // on to the password field
  ui.DeleteAll(*screen.PasswordField());
  ui.Type(password);
  ui.Return();
}

bool Lists(Melodeck::BaseViewController& screen, const std::string& text) {
  const std::vector<std::string> texts = ShownTexts(*screen.TableView());
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(SignInTest, TypedAccountSignsInThenTheSettingsSignInAsAnotherAccount) {
  MusicServiceOptions options = RoadService();
  options.MoreAccounts.push_back({.Name = kSecondAccount, .LibraryJson = kSecondLibrary});
  MusicServiceFixture service(options);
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
    auto& songs = app.Songs();
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(*songs.TableView()) == static_cast<int>(kRoadSongs); }));
    EXPECT_EQ(Melodeck::AppSettings::UserName(), service.Account());
    ASSERT_TRUE(app.PumpUntil(ClientIdle));

    // The settings button, then the second account typed over the first.
    app.Ui().Tap(*songs.NavigationController()->NavigationBar()->LeftItemView());
    const auto settings = std::dynamic_pointer_cast<Melodeck::SettingsViewController>(
        songs.ModalViewController()->shared_from_this());
    ASSERT_TRUE(settings);
    TypeAccount(app.Ui(), *settings, kSecondAccount, service.OtherAccount(0).Password);
    ASSERT_TRUE(app.PumpUntil([&] { return !songs.ModalViewController(); }, 60s)) << "the lists again";
    EXPECT_EQ(Melodeck::AppSettings::UserName(), kSecondAccount);
    ASSERT_TRUE(app.PumpUntil([&] { return ClientIdle() && RowCount(*songs.TableView()) == 2; }))
        << "rows: " << RowCount(*songs.TableView());
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Playlists));
    EXPECT_TRUE(Lists(app.Playlists(), "Second's list"));

    // An edit as the second account: a new playlist from a song's pop-up.
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    ASSERT_TRUE(TapRowAccessory(app.Ui(), *songs.TableView(), "Second Two"));
    const auto newPlaylist = app.Ui().FindByText(Melodeck::ScreenTexts::PopUpNewPlaylist);
    ASSERT_TRUE(newPlaylist);
    app.Ui().Tap(*newPlaylist);
    EXPECT_TRUE(app.PumpUntil([&] {
      return !UIKit::UIAlertView::ShownAlerts().empty() || Lists(app.Playlists(), "Second Two");
    }, 60s));
    for (const auto& alert : UIKit::UIAlertView::ShownAlerts()) ADD_FAILURE() << alert->Message();
  }
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
  ExpectSecretsInPlace(root.Path(), service.OtherAccount(0).Password, logs.Lines());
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
