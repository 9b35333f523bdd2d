// A change of account from the settings screen against a service with two
// accounts, driven as a user does: a successful change (later requests as the
// second account, the first's cookie file untouched, the second's library
// read whole and alone on the lists), failed changes that leave the first
// account working, and a change while the first account's refresh and a
// download of its song are held by the service; a change still running
// when the app stops leaves the released download queue stopped, and a stop
// that releases the new client as the change commits leaves that client to
// its sign-in until the sign-in ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/InstallDownloadQueue.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlaybackHooks.h"
#include "Melodeck/Screens/Account/AccountChange.h"
#include "Melodeck/Screens/Account/AccountController.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Account/SettingsViewController.h"
#include "tests/Melodeck/Screens/Account/SignInScreensFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusingLoopbackPort.h"

namespace Melodeck {
namespace {

namespace P = Protocol;
using MelodeckTest::AccountState;
using MelodeckTest::LoggedRequest;
using MelodeckTest::MusicServiceOptions;
using MelodeckTest::PumpUntil;

constexpr const char* kSecond = "second@example.test";
constexpr const char* kSecondLibrary = R"({"library_state": 40, "songs": [
  {"id": "b1", "title": "B One", "artist": "B Artist", "album": "B Album", "track": 1},
  {"id": "b2", "title": "B Two", "artist": "B Artist", "album": "B Album", "track": 2}]})";

class AccountChangeTest : public MelodeckTest::SignInScreensFixture {
 protected:
  void TearDown() override {
    AppState::SetDownloadQueue(nullptr);
    SignInScreensFixture::TearDown();
  }

  // The first account with a 12-song demo library in pages of 5, the second
  // with kSecondLibrary.
  static MusicServiceOptions TwoAccounts() {
    MusicServiceOptions options = MusicServiceOptions::Demo(12);
    options.PageSize = 5;
    options.MoreAccounts.push_back({.Name = kSecond, .LibraryJson = kSecondLibrary});
    return options;
  }

  // Signs in as the service's first account through the sign-in screen,
  // answering `challenge` when given.
  std::shared_ptr<MusicService> SignInFirst(const std::optional<std::string>& challenge = std::nullopt) {
    auto screen = std::make_shared<AccountController>();
    Present(screen);
    Fill(*screen, Service().Account(), Service().Password());
    TapRightButton(*screen);
    if (challenge) AnswerChallenge(challenge);
    EXPECT_TRUE(WaitForOutcome(*screen));
    FinishFades();
    return std::dynamic_pointer_cast<MusicService>(AppState::CurrentAccount());
  }

  // Opens the settings screen, puts `name` and `password` in place of the
  // stored values and taps the password field's return, which signs in.
  std::shared_ptr<SettingsViewController> StartChange(const std::string& name, const std::string& password) {
    auto settings = std::make_shared<SettingsViewController>();
    Present(settings);
    for (const auto& [field, text] :
         {std::pair{settings->EmailField(), name}, std::pair{settings->PasswordField(), password}}) {
      ui_.Tap(*field);
      ui_.DeleteAll(*field);
      ui_.Type(text);
      EXPECT_EQ(field->Text(), text);
    }
    ui_.ReturnWithoutSettling();  // the attempt's outcome waits for the caller's WaitForOutcome
    EXPECT_TRUE(settings->SigningIn());
    return settings;
  }

  static bool RefreshesDone(const MusicService& client) {
    return !client.LibraryRefreshBusy() && !client.PlaylistRefreshBusy();
  }

  // SignInFirst, then its library read and on the lists; null (with a
  // failure) when either does not come.
  std::shared_ptr<MusicService> SignInFirstWithItsLibrary() {
    const auto first = SignInFirst();
    if (!first || !PumpUntil([&] { return RefreshesDone(*first); })) {
      ADD_FAILURE() << "the first account signed in and its refreshes ended";
      return nullptr;
    }
    AppState::RebuildCaches(true);
    if (AppState::AllSongs()->empty()) {
      ADD_FAILURE() << "the first account's songs on the lists";
      return nullptr;
    }
    return first;
  }

  std::uint64_t LastSeq() {
    const auto log = Service().RequestLog();
    return log.empty() ? 0 : log.back().Seq;
  }

  // No request after `seq` went out as the first account, none asked for one
  // of its songs, and the second account's first page asked for the whole
  // library.
  void ExpectNothingAsFirstAfter(std::uint64_t seq, const std::vector<std::string>& firstSongs) {
    bool sawPage = false;
    for (const LoggedRequest& request : Service().RequestLog(seq)) {
      EXPECT_NE(request.Account, Service().Account()) << request.Seq << " " << request.Path;
      const std::string song = request.QueryValue("song");
      EXPECT_EQ(std::count(firstSongs.begin(), firstSongs.end(), song), 0) << request.Path;
      if (request.Path == "/library/songs" && !sawPage) {
        sawPage = true;
        EXPECT_EQ(request.Account, kSecond);
        const auto value = nlohmann::json::parse(request.FormValue(P::FormValueField));
        EXPECT_FALSE(value.contains(P::UpdatePointMember) && !value.at(P::UpdatePointMember).is_null()) << value;
      }
    }
    EXPECT_TRUE(sawPage);
  }

  // The lists show the second account's songs and nothing else.
  static void ExpectOnlySecondSongs() {
    AppState::RebuildCaches(true);
    const auto songs = AppState::AllSongs();
    std::vector<std::string> titles;
    for (const auto& song : *songs) titles.push_back(song->Title);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"B One", "B Two"}));
  }

  static std::vector<std::string> SongIds() {
    std::vector<std::string> ids;
    for (const auto& song : AppState::AllSongs()) ids.push_back(song->Id);
    return ids;
  }
};

TEST_F(AccountChangeTest, ASuccessfulChangeSignsInAsTheSecondAccountAndReadsItsLibraryAlone) {
  auto& service = StartService(TwoAccounts());
  const std::string secondPassword = service.OtherAccount(0).Password;
  MelodeckTest::LogCapture log;
  const auto first = SignInFirst();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return RefreshesDone(*first); }));
  AppState::RebuildCaches(true);
  const std::vector<std::string> firstSongs = SongIds();
  ASSERT_EQ(firstSongs.size(), 12u);
  const auto firstCookies = MelodeckTest::ReadFileBytes(MusicServiceBase::CookieFileFor(service.Account()));
  ASSERT_FALSE(firstCookies.empty());

  int events = 0;
  const auto token =
      SettingsViewController::AccountChanged().Add([&](SettingsViewController&, const ApiEventArgs& args) {
        ++events;
        EXPECT_EQ(args.Value(), AppState::CurrentAccount());
        EXPECT_EQ(AppSettings::UserName(), kSecond);
        EXPECT_EQ(AppSettings::Password(), secondPassword);
      });
  const std::uint64_t mark = LastSeq();
  const auto settings = StartChange(kSecond, secondPassword);
  ASSERT_TRUE(WaitForOutcome(*settings));
  SettingsViewController::AccountChanged().Remove(token);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(root_->ModalViewController(), nullptr);
  EXPECT_EQ(settings->Alert(), nullptr);

  const auto second = std::dynamic_pointer_cast<MusicService>(AppState::CurrentAccount());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->CookieFile(), MusicServiceBase::CookieFileFor(kSecond).string());
  ASSERT_TRUE(PumpUntil([&] { return RefreshesDone(*second); }));
  EXPECT_EQ(MelodeckTest::ReadFileBytes(MusicServiceBase::CookieFileFor(service.Account())), firstCookies);
  EXPECT_FALSE(MelodeckTest::ReadFileBytes(MusicServiceBase::CookieFileFor(kSecond)).empty());
  ExpectNothingAsFirstAfter(mark, firstSongs);
  ExpectOnlySecondSongs();
  ExpectSecretKept(service.Password(), log.Lines());
  ExpectSecretKept(secondPassword, log.Lines());
}

// An account signed in before keeps its session in its cookie file, which a
// change back to it loads: a wrong password must still be refused, and the
// account signed in now stays as it was.
TEST_F(AccountChangeTest, AChangeBackWithAWrongPasswordIsRefusedThoughTheOldSessionStands) {
  auto& service = StartService(TwoAccounts());
  const std::string secondPassword = service.OtherAccount(0).Password;
  const auto first = SignInFirst();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return RefreshesDone(*first); }));
  const auto toSecond = StartChange(kSecond, secondPassword);
  ASSERT_TRUE(WaitForOutcome(*toSecond));
  ASSERT_EQ(toSecond->Alert(), nullptr);
  FinishFades();
  const auto second = std::dynamic_pointer_cast<MusicService>(AppState::CurrentAccount());
  ASSERT_NE(second, first);
  ASSERT_TRUE(PumpUntil([&] { return RefreshesDone(*second); }));
  AppState::RebuildCaches(true);
  const AccountState before = AccountState::Now(service.Account());
  ASSERT_FALSE(before.CookieFile.empty());
  const auto secondCookies = MelodeckTest::ReadFileBytes(MusicServiceBase::CookieFileFor(kSecond));

  const auto back = StartChange(service.Account(), service.Password() + "x");
  ASSERT_TRUE(WaitForOutcome(*back));
  ASSERT_NE(back->Alert(), nullptr);
  EXPECT_EQ(back->Alert()->Message(), ServiceTexts::SignInRefusedMessage);
  EXPECT_EQ(AccountState::Now(service.Account()), before);
  EXPECT_EQ(MelodeckTest::ReadFileBytes(MusicServiceBase::CookieFileFor(kSecond)), secondCookies);
  EXPECT_EQ(AppSettings::UserName(), kSecond);
  EXPECT_EQ(AppSettings::Password(), secondPassword);
  ExpectOnlySecondSongs();
}

struct FailedChangeCase {
  const char* Name = "";
  bool Challenge = false;
  bool WrongPassword = false;
  bool ClosedPort = false;
  // The error alert's text ("": any).
  std::string_view Error = {};
};

void PrintTo(const FailedChangeCase& c, std::ostream* out) { *out << c.Name; }

class FailedAccountChangeTest : public AccountChangeTest, public ::testing::WithParamInterface<FailedChangeCase> {};

TEST_P(FailedAccountChangeTest, LeavesTheFirstAccountWorkingAndEverythingAsItWas) {
  const FailedChangeCase& c = GetParam();
  MusicServiceOptions options = TwoAccounts();
  if (c.Challenge) options.Challenge = "135790";
  auto& service = StartService(options);
  MelodeckTest::LogCapture log;
  const auto first = SignInFirst(c.Challenge ? std::optional(options.Challenge) : std::nullopt);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return RefreshesDone(*first); }));
  AppState::RebuildCaches(true);
  const AccountState before = AccountState::Now(service.Account());
  const std::string firstSong = SongIds().at(0);

  std::optional<MelodeckTest::RefusingLoopbackPort> closed;
  if (c.ClosedPort) {
    closed.emplace();
    setenv("MELODECK_SERVICE_URL", closed->Url().c_str(), 1);
  }
  const auto settings =
      StartChange(kSecond, service.OtherAccount(0).Password + (c.WrongPassword ? "x" : ""));
  if (c.Challenge) AnswerChallenge(std::nullopt);
  ASSERT_TRUE(WaitForOutcome(*settings));
  ASSERT_NE(settings->Alert(), nullptr);
  if (!c.Error.empty()) {
    EXPECT_EQ(settings->Alert()->Message().substr(0, c.Error.size()), c.Error);
  }
  EXPECT_EQ(root_->ModalViewController(), settings.get());

  EXPECT_EQ(AccountState::Now(service.Account()), before);
  EXPECT_FALSE(std::filesystem::exists(MusicServiceBase::CookieFileFor(kSecond)));
  // The first account still works: a stream address and a page as it.
  const std::uint64_t mark = LastSeq();
  const std::string address = first->GetStreamUrl(firstSong);
  EXPECT_TRUE(address.starts_with("http://")) << address;
  EXPECT_NO_THROW(first->FetchLibraryPage(first->SessionToken(), ""));
  // The service notes a reply's status once it has sent it, which can be
  // after the client has read it.
  std::vector<MelodeckTest::LoggedRequest> requests;
  ASSERT_TRUE(MelodeckTest::Eventually([&] {
    requests = service.RequestLog(mark);
    return requests.size() == 2 &&
           std::none_of(requests.begin(), requests.end(), [](const auto& request) { return request.Status == 0; });
  }));
  for (const auto& request : requests) {
    EXPECT_EQ(request.Account, service.Account()) << request.Path;
    EXPECT_EQ(request.Status, 200) << request.Path;
  }
  ExpectSecretKept(service.Password(), log.Lines());
  ExpectSecretKept(service.OtherAccount(0).Password, log.Lines());
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedAccountChangeTest,
                         ::testing::Values(FailedChangeCase{.Name = "Refused",
                                                            .WrongPassword = true,
                                                            .Error = ServiceTexts::SignInRefusedMessage},
                                           FailedChangeCase{.Name = "ChallengeCancelled", .Challenge = true},
                                           FailedChangeCase{.Name = "ClosedPort",
                                                            .ClosedPort = true,
                                                            .Error = ScreenTexts::ServiceUnreachableMessage}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The first account's refresh is held at its second page and a download of
// one of its songs is held in its body when the change begins: the refresh
// stops between pages, the download within a chunk keeping its partial file,
// nothing more goes out as the first account, and the worker runs on for the
// second account with none of the first's songs.
TEST_F(AccountChangeTest, AChangeDuringASlowRefreshAndASlowDownloadSendsNothingMoreAsTheFirst) {
  MusicServiceOptions options = TwoAccounts();
  options.SongSeconds = 3;
  auto& service = StartService(options);
  const auto downloads = InstallDownloadQueue();
  const int heldPage = service.AddFault("stall:on=page,page=2");
  const auto first = SignInFirst();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(service.WaitUntilHeld("/library/songs"));
  // The first page is imported while the second is asked for.
  ASSERT_TRUE(PumpUntil([] {
    AppState::RebuildCaches(true);
    return AppState::AllSongs()->size() == 5;
  }));
  const std::vector<std::string> pageOne = SongIds();

  service.AddFault("stall:on=media,after=20000");
  const auto song = AppState::AllSongs()->at(0);
  const std::filesystem::path partial = SongFilePath(AppState::CacheFolder(), *song);
  downloads->Enqueue(song, -1);
  ASSERT_TRUE(service.WaitUntilHeld("/media/" + song->Id + ".mp3"));
  ASSERT_TRUE(MelodeckTest::Eventually([&] {
    std::error_code error;
    return std::filesystem::file_size(partial, error) == 20000;
  }));

  MelodeckTest::LogCapture log;
  const std::uint64_t mark = LastSeq();
  const auto settings = StartChange(kSecond, service.OtherAccount(0).Password);
  // The download ends once the change has asked both to stop; only then is
  // the held page let go, so the refresh meets the stop between pages.
  ASSERT_TRUE(PumpUntil([&] {
    const auto lines = log.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.find("Download preempted") != std::string::npos; });
  }));
  service.RemoveFault(heldPage);
  ASSERT_TRUE(WaitForOutcome(*settings));
  EXPECT_EQ(settings->Alert(), nullptr);
  const auto second = std::dynamic_pointer_cast<MusicService>(AppState::CurrentAccount());
  ASSERT_NE(second, first);
  ASSERT_TRUE(PumpUntil([&] { return RefreshesDone(*second); }));

  ExpectNothingAsFirstAfter(mark, pageOne);
  const auto pages = service.RequestLog();
  EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                          [&](const LoggedRequest& r) {
                            return r.Path == "/library/songs" && r.Account == service.Account();
                          }),
            2);
  ExpectOnlySecondSongs();
  EXPECT_EQ(std::filesystem::file_size(partial), 20000u);
  EXPECT_EQ(downloads->QueueCount(), 0u);
  EXPECT_FALSE(downloads->WorkerRunning());
  ExpectSecretKept(service.OtherAccount(0).Password, log.Lines());
}

// The app's stop releases the current client; should it come as the change
// commits, what it releases is the new client, while the sign-in that made it
// still holds its turn on it (until it ends). That sign-in keeps its own share,
// so the client outlives the turn, and lets it go as it ends. The stop is
// played by the test from the playback hook that the commit's restart of the
// download queue calls (for a song asked for while the change had the queue
// suspended): the new client is current by then and the sign-in not over.
TEST_F(AccountChangeTest, AStopReleasingTheNewClientAsTheChangeCommitsLeavesItToTheSignInUntilItEnds) {
  auto& service = StartService(TwoAccounts());
  const auto downloads = InstallDownloadQueue();
  const auto first = SignInFirstWithItsLibrary();
  ASSERT_NE(first, nullptr);
  const auto song = AppState::AllSongs()->at(0);

  std::atomic<bool> inHook{false};
  std::atomic<bool> released{false};
  Melodeck::SetPlaybackHooks({[](const std::shared_ptr<Song>&, const std::shared_ptr<CachedAudioStream>&) {},
                              [&](const std::shared_ptr<Song>&) {
                                if (inHook.exchange(true)) return;
                                MelodeckTest::Eventually([&] { return released.load(); });
                              },
                              {}});
  // Held, so that the song is asked for while the change has the queue
  // suspended.
  const int heldSignIn = service.AddFault("stall:on=signin-page");
  const auto settings = StartChange(kSecond, service.OtherAccount(0).Password);
  ASSERT_TRUE(service.WaitUntilHeld(P::SignInPagePath));
  downloads->PlayNow(song);
  service.RemoveFault(heldSignIn);

  const bool committed = PumpUntil([&] { return inHook.load(); });
  const std::weak_ptr<MusicServiceBase> second = AppState::CurrentAccount();
  if (committed) AppState::SetCurrentAccount(nullptr);
  const bool kept = !second.expired();
  released = true;
  ASSERT_TRUE(committed) << "the commit restarts the download queue";
  EXPECT_TRUE(kept) << "the stop destroyed the client whose sign-in still holds its turn";
  ASSERT_TRUE(WaitForOutcome(*settings));
  EXPECT_EQ(settings->Alert(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return second.expired(); })) << "the sign-in let its client go as it ended";
}

// The app stops while a change runs: its stop releases the download queue,
// and the change that then ends without a commit does not start that
// queue's worker again.
TEST_F(AccountChangeTest, AChangeEndingAfterTheAppReleasedTheDownloadQueueLeavesItStopped) {
  auto& service = StartService(TwoAccounts());
  const auto downloads = InstallDownloadQueue();
  const auto first = SignInFirstWithItsLibrary();
  ASSERT_NE(first, nullptr);
  // Held below the start threshold, so the download never waits for the
  // main thread.
  service.AddFault("stall:on=media,after=1000");
  const auto song = AppState::AllSongs()->at(0);
  downloads->Enqueue(song, -1);
  ASSERT_TRUE(service.WaitUntilHeld("/media/" + song->Id + ".mp3"));

  std::atomic<bool> ended{false};
  std::thread worker([&] {
    {
      AccountChange change(first);
      AppState::SetDownloadQueue(nullptr);
    }
    ended = true;
  });
  const bool endedInTime = PumpUntil([&] { return ended.load(); });
  worker.join();
  ASSERT_TRUE(endedInTime);
  EXPECT_FALSE(downloads->WorkerRunning());
  EXPECT_EQ(downloads->QueueCount(), 1u);
}

}  // namespace
}  // namespace Melodeck
