// Refreshes side by side: a library refresh and a playlist refresh at once on
// one client, starts of one kind racing each other, the lists read while the
// pages come in, a page's lists reloaded while the next is imported, and a pause meeting a status request on its way or a
// request of a refresh or a sign-in that the service holds.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/AppStateNetwork.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/Melodeck/Service/LibrarySyncFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/MainQueue.h"

namespace Melodeck {
namespace {

using MelodeckTest::Completions;
using MelodeckTest::Eventually;
using MelodeckTest::Rows;

class LibraryRefreshConcurrencyTest : public MelodeckTest::LibrarySyncFixture {};

TEST_F(LibraryRefreshConcurrencyTest, LibraryAndPlaylistRefreshAtOnce) {
  MelodeckTest::MusicServiceFixture service(MelodeckTest::PagedDemo(400, 100));
  auto client = MelodeckTest::SignedInClient(service);
  const auto library = service.Library();
  std::size_t playlists = 0;
  std::size_t entries = 0;
  for (const char* kind : {"user_playlists", "auto_playlists"}) {
    for (const auto& playlist : library.at(kind)) {
      ++playlists;
      entries += playlist.value("items", nlohmann::json::array()).size();
    }
  }

  Completions libraryDone;
  Completions playlistsDone;
  // Two starts of each kind race; one of each runs, every completion is
  // called once.
  std::vector<std::thread> starters;
  for (int i = 0; i < 2; ++i) {
    starters.emplace_back([&] { client->StartLibraryRefresh(libraryDone.Make()); });
    starters.emplace_back([&] { client->StartPlaylistRefresh(playlistsDone.Make()); });
  }
  // Meanwhile the lists and the database are read, as the screens read them.
  int openTransactionsSeen = 0;
  ASSERT_TRUE(Eventually([&] {
    const auto songs = AppState::AllSongs();
    for (std::size_t i = 1; i < songs->size(); ++i) EXPECT_LE((*songs)[i - 1]->Title, (*songs)[i]->Title);
    openTransactionsSeen += LibraryDatabase::Instance()->IsInTransaction();
    return libraryDone.calls >= 2 && playlistsDone.calls >= 2;
  }));
  for (auto& starter : starters) starter.join();
  ASSERT_TRUE(Eventually([&] { return !client->LibraryRefreshBusy() && !client->PlaylistRefreshBusy(); }));
  EXPECT_EQ(libraryDone.calls.load(), 2);
  EXPECT_EQ(playlistsDone.calls.load(), 2);

  EXPECT_EQ(Rows<Song>(), 400u);
  EXPECT_EQ(Rows<Playlist>(), playlists) << "both refreshes import the playlists, neither doubles them";
  EXPECT_EQ(Rows<PlaylistEntry>(), entries);
  EXPECT_EQ(AppState::AllSongs()->size(), 400u);
  EXPECT_EQ(AppState::Playlists()->size(), playlists);
  EXPECT_EQ(songReloads_->WithDatabaseBusy(), 0);
  EXPECT_EQ(openTransactionsSeen, 0) << "a transaction was open while the monitor was free";
}

// A page's lists are sorted and reloaded while the next page is imported:
// each reload here waits until the next page's songs are in the table, and
// still lists only the pages before it.
TEST_F(LibraryRefreshConcurrencyTest, TheNextPageIsImportedWhileAPagesListsReload) {
  MelodeckTest::MusicServiceFixture service(MelodeckTest::PagedDemo(360, 120));
  AppSettings::SetDownloadFlag(true);  // the first import is behind us: one rebuild a page
  std::mutex mutex;
  std::vector<bool> nextPageInMeanwhile;
  recorder_->On(MelodeckTest::FakeMainViewController::Member::ReloadSongs, [&, reloads = songReloads_] {
    reloads->Note();
    const std::size_t listed = AppState::AllSongs()->size();
    const bool nextPageIn = Eventually([&] { return listed == 360 || Rows<Song>() == listed + 120; });
    const std::lock_guard lock(mutex);
    nextPageInMeanwhile.push_back(nextPageIn);
  });
  auto client = MelodeckTest::SignedInClient(service);
  Completions done;
  ASSERT_TRUE(client->RefreshLibrary(done.Make()));
  ASSERT_TRUE(done.WaitFor(1));
  EXPECT_EQ(songReloads_->SongCounts(), (std::vector<std::size_t>{120, 240, 360}));
  const std::lock_guard lock(mutex);
  EXPECT_EQ(nextPageInMeanwhile, (std::vector<bool>{true, true, true}));
}

// An account change pauses the old client and waits for its refreshes, then
// sets the old account's bookkeeping aside. A status request already on its
// way must not outlast that wait, nor write the old account's state number
// once its reply comes, nor start a refresh.
TEST_F(LibraryRefreshConcurrencyTest, AStatusReplyAfterThePauseIsWaitedForAndKeepsNothing) {
  MelodeckTest::MusicServiceFixture service(MelodeckTest::PagedDemo(10, 0));
  auto client = MelodeckTest::SignedInClient(service);
  // What the account change has set up by the time the reply comes.
  constexpr std::int32_t kSetAside = -7;
  AppSettings::SetLibraryCheckValue(kSetAside);
  const int stall = service.AddFault("stall:on=status");
  Completions done;
  auto refresh = std::async(std::launch::async, [&] { return client->RefreshLibrary(done.Make()); });
  const std::string_view statusPath = Protocol::StatusPath;
  ASSERT_TRUE(service.WaitUntilHeld(statusPath.substr(0, statusPath.size() - 1)));

  client->PauseRefreshes();
  auto wait = std::async(std::launch::async, [&] {
    client->WaitForRefreshes();
    return done.calls.load();
  });
  service.RemoveFault(stall);
  EXPECT_EQ(wait.get(), 1) << "the wait ended before the status request did";
  EXPECT_FALSE(refresh.get());
  EXPECT_EQ(AppSettings::LibraryCheckValue(), kSetAside);
  EXPECT_FALSE(client->LibraryRefreshBusy());
  EXPECT_FALSE(client->PlaylistRefreshBusy());
  EXPECT_EQ(Rows<Song>(), 0u);
}

struct HeldRequest {
  const char* name;
  bool signIn;             // the held work is a sign-in, else a refresh
  const char* fault;
  std::string_view path;   // of the held request
  int requestsBefore;      // to that path, answered before the held one
  bool refreshedBefore;    // a whole refresh first, so the held one is a playlist refresh
};

void PrintTo(const HeldRequest& held, std::ostream* out) { *out << held.fault; }

class PauseMeetingAHeldRequest : public MelodeckTest::LibrarySyncFixture,
                                 public testing::WithParamInterface<HeldRequest> {};

// An account change pauses the old client and waits for its refreshes and
// a sign-in it may be running (the stored account's), which would otherwise
// write the old account's cookies among the new one's. A request of theirs
// that the service holds ends at the pause instead of holding the change (on
// the manual clock its time-out never comes), the wait ends only once the
// held work has, and nothing of a refresh is written after the pause;
// resumed, the client refreshes again.
TEST_P(PauseMeetingAHeldRequest, EndsItAtOnceAndKeepsNothing) {
  const HeldRequest& held = GetParam();
  MelodeckTest::ScopedManualClock clock;
  MelodeckTest::MusicServiceFixture service(MelodeckTest::PagedDemo(10, 5));
  auto client = MelodeckTest::SignedInClient(service);
  if (held.refreshedBefore) {
    Completions first;
    ASSERT_TRUE(client->RefreshLibrary(first.Make()));
    ASSERT_TRUE(first.WaitFor(1));
    ASSERT_TRUE(Eventually([&] { return !client->LibraryRefreshBusy(); }));
  }
  const auto version = AppSettings::LibraryVersion();
  const auto updatePoint = AppSettings::UpdatePoint();
  const auto songs = Rows<Song>();

  const int fault = service.AddFault(held.fault);
  Completions done;
  auto work = std::async(std::launch::async, [&] {
    if (!held.signIn) return client->RefreshLibrary(done.Make());
    try {
      return client->SignInCore(service.Account(), service.Password());
    } catch (const std::exception&) {
      return false;
    }
  });
  const std::string_view path = held.path.ends_with('?') ? held.path.substr(0, held.path.size() - 1) : held.path;
  ASSERT_TRUE(Eventually([&] {
    int answered = 0;
    bool waiting = false;
    for (const auto& request : service.RequestLog()) {
      if (request.Path != path) continue;
      answered += request.Status != 0;
      waiting = waiting || request.Status == 0;
    }
    return waiting && answered >= held.requestsBefore;
  }));

  client->PauseRefreshes();
  auto wait = std::async(std::launch::async, [&] { client->WaitForRefreshes(); });
  const bool ended = Eventually([&] { return wait.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  // The held work's network activity ends before its call does, which is
  // what the wait waits for; the caller may yet have to see the call return.
  const int activity = AppState::NetworkActivityCount();
  // Let go, so that a pause that waits fails the test instead of hanging it.
  service.RemoveFault(fault);
  wait.get();
  const bool result = work.get();
  if (held.signIn) {
    EXPECT_FALSE(result) << "a sign-in ended by the pause is no sign-in";
  }
  EXPECT_TRUE(ended) << "the pause waited for the held request";
  EXPECT_EQ(activity, 0) << "the wait ended while the held work was still under way";
  // A refresh's completion comes after its end, which is all the wait waits for.
  if (!held.signIn) {
    EXPECT_TRUE(done.WaitFor(1));
  }
  EXPECT_EQ(done.calls.load(), held.signIn ? 0 : 1);
  EXPECT_FALSE(client->LibraryRefreshBusy());
  EXPECT_FALSE(client->PlaylistRefreshBusy());
  EXPECT_EQ(AppSettings::LibraryVersion(), version);
  EXPECT_EQ(AppSettings::UpdatePoint(), updatePoint);
  EXPECT_LE(Rows<Song>(), songs + 5) << "no page after the pause";

  client->ResumeRefreshes();
  service.PutSong({{"id", "after-the-pause"}, {"title", "After"}});
  Completions again;
  ASSERT_TRUE(client->RefreshLibrary(again.Make()));
  ASSERT_TRUE(again.WaitFor(1));
  ASSERT_TRUE(Eventually([&] { return !client->LibraryRefreshBusy() && !client->PlaylistRefreshBusy(); }));
  EXPECT_EQ(Rows<Song>(), 11u);
  EXPECT_EQ(AppSettings::LibraryVersion(), service.LibraryState());
}

INSTANTIATE_TEST_SUITE_P(
    LibraryRefresh, PauseMeetingAHeldRequest,
    testing::Values(HeldRequest{"Status", false, "stall:on=status", Protocol::StatusPath, 0, false},
                    HeldRequest{"SecondPage", false, "stall:on=page,page=2", Protocol::LibraryPagePath, 1, false},
                    HeldRequest{"Playlists", false, "stall:on=playlists", Protocol::PlaylistsPath, 1, true},
                    HeldRequest{"SignInPage", true, "stall:on=signin-page", Protocol::SignInPagePath, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Melodeck
