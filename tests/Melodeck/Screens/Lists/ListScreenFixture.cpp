/*
 * Sets up list-screen tests around a small described library, served by a MusicServiceFixture that
 * is made on first use. It also gives them a signed-in client that imports that library. Helpers
 * put a screen in a navigation controller on the key window, wait for it to load and type into its
 * search bar. SetUp resets base view controller state and app settings and installs the window
 * delegate. TearDown drops the navigation controller before resetting the shared application, then
 * clears the account, user name and service address. Because Service is made lazily through the
 * virtual ServiceOptions, a subclass's override decides which library the first call serves.
 */
#include "tests/Melodeck/Screens/Lists/ListScreenFixture.h"

#include <atomic>
#include <cstdlib>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"

namespace MelodeckTest {

// The library every list test sees: seven songs with a composed and a decomposed accented title,
// titles led by a digit and by an inverted exclamation mark, one song whose texts are all empty, a
// lowercase title and several kinds of art field, plus two playlists that name songs by id.
std::string FixtureLibrary() {
  return R"({
  "library_state": 1,
  "songs": [
    {"id": "s1", "title": "Caf\u00e9 Society", "artist": "\u00c9lodie", "artist_key": "elodie",
     "album": "Greatest", "genre": "Jazz", "track": 1, "art": "absolute"},
    {"id": "s2", "title": "Cafe\u0301 Noir", "artist": "Zo\u00eb", "artist_key": "zoe",
     "album": "Greatest", "genre": "Pop", "track": 2, "art": "scheme-relative"},
    {"id": "s3", "title": "2 Steps", "artist": "99 Lanterns", "artist_key": "99 lanterns",
     "album": "Numbers", "genre": "Pop", "track": 1, "art": "none"},
    {"id": "s4", "title": "\u00a1Ol\u00e9!", "artist": "Zo\u00eb", "artist_key": "zoe",
     "album": "Homecoming", "genre": "Latin", "track": 1},
    {"id": "s5", "title": "", "artist": "", "album": "", "genre": "", "track": 1},
    {"id": "s6", "title": "apple Orchard", "artist": "\u00c9lodie", "artist_key": "elodie",
     "album": "Orchards", "genre": "Jazz", "track": 3},
    {"id": "s7", "title": "Zebra Crossing", "artist": "Bright Eyes", "artist_key": "bright eyes",
     "album": "Crossings", "genre": "Rock", "track": 1, "art": "absolute"}
  ],
  "playlists": [{"id": "p1", "title": "Road trip", "songs": ["s1", "s7"]},
                {"id": "p2", "title": "Evening", "songs": ["s2"]}]
})";
}

void ListScreenFixture::SetUp() {
  LibraryFixture::SetUp();
  Melodeck::BaseViewController::ResetForTests();
  // Cleared here so values an earlier test stored do not carry into this one.
  Melodeck::AppSettings::SetUpdatePoint(std::nullopt);
  Melodeck::AppSettings::SetLibraryVersion(0);
  Melodeck::AppSettings::SetLibraryCheckValue(0);
  Melodeck::AppSettings::SetUserName(std::string("listener@example.test"));
  UIKit::UIApplication::SharedApplication().SetDelegate(delegate_);
  delegate_->window->MakeKeyAndVisible();
}

void ListScreenFixture::TearDown() {
  // Released first so its views go before the shared application is reset.
  navigation_.reset();
  UIKit::UIApplication::ResetShared();
  Melodeck::AppState::SetCurrentAccount(nullptr);
  Melodeck::AppSettings::SetUserName(std::nullopt);
  // SignedInClient puts this variable in the environment; unsetting it keeps the next test from
  // reaching this test's service.
  unsetenv("MELODECK_SERVICE_URL");
  LibraryFixture::TearDown();
}

MusicServiceFixture& ListScreenFixture::Service() {
  // Made on first use from the virtual ServiceOptions, so a subclass override decides the library;
  // later calls return the same service.
  if (!service_) service_ = std::make_unique<MusicServiceFixture>(ServiceOptions());
  return *service_;
}

MusicServiceOptions ListScreenFixture::ServiceOptions() const {
  return MusicServiceOptions::Described(FixtureLibrary());
}

std::shared_ptr<Melodeck::MusicService> ListScreenFixture::SignedInClient() {
  // The service address goes in the environment before the client is made, and the session token
  // comes from a sign-in against the same fixture.
  setenv("MELODECK_SERVICE_URL", Service().BaseUrl().c_str(), 1);
  auto client = std::make_shared<Melodeck::MusicService>();
  client->SetSessionToken(Service().SignIn().SessionToken);
  return client;
}

bool ListScreenFixture::ImportLibrary() {
  auto client = SignedInClient();
  Melodeck::AppState::SetCurrentAccount(client);
  // Atomic because the refresh callback writes it while PumpUntil's predicate reads it; the pump's
  // success or its 30 second timeout is the result.
  std::atomic<bool> done{false};
  client->RefreshLibrary([&done] { done = true; });
  return PumpUntil([&] { return done.load(); }, std::chrono::seconds(30));
}

std::shared_ptr<Melodeck::BaseViewController> ListScreenFixture::ShowLoadedTab(
    std::shared_ptr<Melodeck::BaseViewController> screen) {
  ShowInNavigation(screen);
  // The refresh and settle come only after the loading screen is gone, so the returned screen
  // shows the loaded library.
  EXPECT_TRUE(PumpUntil([&] { return !screen->LoadingScreen(); }));
  screen->RefreshOnMainThread();
  ui_.Settle();
  return screen;
}

void ListScreenFixture::ShowInNavigation(const std::shared_ptr<Melodeck::BaseViewController>& screen) {
  // Assigning replaces any earlier navigation controller; the new one's view goes onto the key
  // window.
  navigation_ = std::make_shared<UIKit::UINavigationController>(screen);
  delegate_->window->AddSubview(navigation_->View());
  ui_.Settle();
}

void ListScreenFixture::TypeSearch(Melodeck::BaseViewController& screen, std::string_view text) {
  // Taps only when the field is not first responder, so a second call types on without another
  // tap.
  if (!screen.SearchBar()->TextField()->IsFirstResponder()) ui_.Tap(*screen.SearchBar()->TextField());
  ui_.Type(text);
}

}  // namespace MelodeckTest
