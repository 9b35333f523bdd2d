// The library refresh against the local music service: a whole library in
// pages, an incremental refresh, the cache-rebuild rhythm, pages that fail
// part-way, a second start while one runs, and paging that would not end.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Model/Genre.h"
#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/PlaylistEntry.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/AppStateNetwork.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "Melodeck/Core/Service/TrimWhiteSpace.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "tests/Melodeck/Core/Service/LibrarySyncFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/TestHttpServer.h"

namespace Melodeck {
namespace {

namespace P = Protocol;
using MelodeckTest::Completions;
using MelodeckTest::Eventually;
using MelodeckTest::FakeMainViewController;
using MelodeckTest::MusicServiceFixture;
using MelodeckTest::PagedDemo;
using MelodeckTest::Rows;
using MelodeckTest::SignedInClient;
using MelodeckTest::SongById;
using nlohmann::json;

// Runs one refresh to its end; false when it did not end.
bool Refresh(MusicService& client) {
  // When RefreshLibrary returns false nothing was started, so success means the completion ran
  // exactly once. Otherwise the helper waits for the completion and then polls until both the
  // library and playlist refreshes report idle.
  Completions done;
  if (!client.RefreshLibrary(done.Make())) return done.calls == 1;
  return done.WaitFor(1) && Eventually([&] { return !client.LibraryRefreshBusy() && !client.PlaylistRefreshBusy(); });
}

int Requests(const MusicServiceFixture& service, std::string_view path) {
  int count = 0;
  // The protocol paths end with one extra character, the "?" seen where page requests are matched
  // below. The logged request path is compared with the protocol path minus that last character.
  for (const auto& request : service.RequestLog()) count += request.Path == path.substr(0, path.size() - 1);
  return count;
}

// A missing member or a JSON null both give an empty string, so they are checked the same way.
std::string Text(const json& object, std::string_view member) {
  const auto found = object.find(member);
  return found == object.end() || found->is_null() ? std::string() : found->get<std::string>();
}

class LibraryRefreshTest : public MelodeckTest::LibrarySyncFixture {};

TEST_F(LibraryRefreshTest, WholeLibraryThroughSeveralPages) {
  // There are 1000 songs at 300 per page: three full pages and one page of 100, hence the four
  // page requests expected below.
  MusicServiceFixture service(PagedDemo(1000, 300));
  auto client = SignedInClient(service);
  ASSERT_TRUE(Refresh(*client));

  const json library = service.Library();
  const json& songs = library.at("songs");
  ASSERT_EQ(Rows<Song>(), songs.size());
  // How songs make artists, albums and genres is counted by hand on a small
  // library below; here every 37th song is read back.
  for (std::size_t i = 0; i < songs.size(); i += 37) {
    const json& expected = songs[i];
    // The key is trimmed here because the import trims artist keys before storing them.
    const std::string artistKey(TrimWhiteSpace(Text(expected, P::ArtistKeyMember)));
    SCOPED_TRACE(expected.dump());
    const auto song = SongById(expected.at(P::IdMember).get<std::string>());
    ASSERT_TRUE(song);
    const std::string title(TrimWhiteSpace(Text(expected, P::TitleMember)));
    // A title that is empty after trimming is stored as the service texts' placeholder.
    EXPECT_EQ(song->Title, title.empty() ? std::string(ServiceTexts::PlaceholderTitle) : title);
    EXPECT_EQ(song->ArtistName, TrimWhiteSpace(Text(expected, P::ArtistMember)));
    EXPECT_EQ(song->DurationMs, expected.at(P::DurationMember).get<int>());
    // The play count is stored in ExtraInt1 and the rating in ExtraInt3.
    EXPECT_EQ(song->ExtraInt1, expected.at(P::PlayCountMember).get<int>());
    EXPECT_EQ(song->ExtraInt3, expected.at(P::RatingMember).get<int>());
    const auto artist = LibraryDatabase::Instance()->GetByKey<Artist>(song->ArtistId);
    EXPECT_EQ(artist->NameKey, artistKey);
    const auto album = LibraryDatabase::Instance()->GetByKey<Album>(song->AlbumId);
    EXPECT_EQ(album->ArtUrl, Text(expected, P::ArtUrlMember));
  }
  std::size_t entries = 0;
  // Both playlist kinds become Playlist rows. A playlist with no items member adds 0 entries
  // through the empty-array default.
  const std::size_t playlists = library.at("user_playlists").size() + library.at("auto_playlists").size();
  for (const char* kind : {"user_playlists", "auto_playlists"}) {
    for (const auto& playlist : library.at(kind)) entries += playlist.value(P::ItemsMember, json::array()).size();
  }
  EXPECT_EQ(Rows<Playlist>(), playlists);
  EXPECT_EQ(Rows<PlaylistEntry>(), entries);

  EXPECT_EQ(Requests(service, P::LibraryPagePath), 4);
  EXPECT_EQ(Requests(service, P::PlaylistsPath), 1);
  // The stored version is the service's state number, and the update point is that same number as
  // decimal text.
  EXPECT_EQ(AppSettings::LibraryVersion(), service.LibraryState());
  EXPECT_EQ(AppSettings::UpdatePoint(), std::to_string(service.LibraryState()));
  EXPECT_GT(AppSettings::LastUpdate(), Foundation::DateTime::MinValue());
  EXPECT_TRUE(AppSettings::DownloadFlag());
  EXPECT_EQ(recorder_->Calls(FakeMainViewController::Member::ReloadPlaylists), 1);
  // No song-list reload may happen while the database is busy.
  EXPECT_EQ(songReloads_->WithDatabaseBusy(), 0);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

// Six songs whose artists, albums and genres are counted by hand: names and
// keys are trimmed, an album is its title and album artist, a song with no
// album artist takes its artist as album artist, a song with no album is filed
// under an album named after its artist, and a song with no genre makes none.
TEST_F(LibraryRefreshTest, ArtistsAlbumsAndGenresOfAHandCountedLibrary) {
  const json description = {
      {"library_state", 3},
      {"songs",
       {{{"id", "s1"}, {"title", "One"}, {"artist", "Ada"}, {"artist_key", "ada"}, {"album", "First"},
         {"genre", "Jazz"}},
        {{"id", "s2"}, {"title", "Two"}, {"artist", " Ada "}, {"artist_key", " ada "}, {"album", " First "},
         {"genre", " Jazz "}},
        {{"id", "s3"}, {"title", "Three"}, {"artist", "Ben"}, {"artist_key", "ben"}, {"album", "First"},
         {"album_artist", "Various"}, {"album_artist_key", "various"}, {"genre", "Rock"}},
        {{"id", "s4"}, {"title", "Four"}, {"artist", "Cy"}, {"artist_key", "cy"}, {"album", "First"},
         {"album_artist", "Various"}, {"album_artist_key", "various"}},
        {{"id", "s5"}, {"title", "Five"}, {"artist", "Dee"}, {"artist_key", "dee"}, {"genre", "Rock"}},
        {{"id", "s6"}, {"title", "Six"}, {"artist", "Ada"}, {"artist_key", "ada"}, {"album", "Second"}}}},
  };
  MusicServiceFixture service(MelodeckTest::MusicServiceOptions::Described(description.dump()));
  auto client = SignedInClient(service);
  ASSERT_TRUE(Refresh(*client));

  // The value is read through a pointer to member into a multiset, so a duplicate key, such as the
  // two "First" albums, shows up as two entries.
  const auto keysOf = [](const auto& rows, auto member) {
    std::multiset<std::string> keys;
    for (const auto& row : rows) keys.insert((*row).*member);
    return keys;
  };
  auto& database = *LibraryDatabase::Instance();
  EXPECT_EQ(Rows<Song>(), 6u);
  // Ada, Ben, Cy and Dee sing; Various is an album artist only.
  EXPECT_EQ(keysOf(database.Table<Artist>().ToList(), &Artist::NameKey),
            (std::multiset<std::string>{"ada", "ben", "cy", "dee", "various"}));
  EXPECT_EQ(keysOf(database.Table<Genre>().ToList(), &Genre::Name), (std::multiset<std::string>{"Jazz", "Rock"}));
  // "First" twice: Ada's, and the one of Various; "Dee" holds the song with no album.
  EXPECT_EQ(keysOf(database.Table<Album>().ToList(), &Album::Title),
            (std::multiset<std::string>{"Dee", "First", "First", "Second"}));
  const auto albumOf = [&](const std::string& id) { return SongById(id)->AlbumId; };
  // s2's " Ada " and " First " match s1's once trimmed, so both songs land in one album.
  EXPECT_EQ(albumOf("s1"), albumOf("s2"));
  // s3 and s4 have different artists but share the album artist "Various", so they share the album
  // "First".
  EXPECT_EQ(albumOf("s3"), albumOf("s4"));
  EXPECT_NE(albumOf("s1"), albumOf("s3"));
  EXPECT_EQ(SongById("s2")->ArtistName, "Ada");
}

TEST_F(LibraryRefreshTest, OnePageFetchedAndImported) {
  MusicServiceFixture service(PagedDemo(300, 120));
  auto client = SignedInClient(service);
  // With the download flag set, a page triggers one list rebuild at its end rather than rebuilds
  // every 101 songs, hence one reload with 120 songs.
  AppSettings::SetDownloadFlag(true);  // the first import is behind us: one rebuild for the page

  // An empty token asks for the first page. This calls a single page fetch, not a whole refresh.
  const LibraryImport page = client->FetchLibraryPage(client->SessionToken(), "");
  EXPECT_EQ(Rows<Song>(), 120u);
  EXPECT_TRUE(page.HasNewSongs);
  EXPECT_FALSE(page.NextToken.empty());
  EXPECT_EQ(page.UpdatePoint, std::to_string(service.LibraryState()));
  EXPECT_EQ(AppSettings::UpdatePoint(), std::nullopt) << "stored by the refresh, after its last page";
  EXPECT_EQ(songReloads_->SongCounts(), (std::vector<std::size_t>{120}));
}

struct RhythmCase {
  std::uint32_t songs, pageSize;
  std::vector<std::size_t> songCounts;  // at each song-list reload
};

class CacheRebuildRhythm : public MelodeckTest::LibrarySyncFixture, public testing::WithParamInterface<RhythmCase> {};

// The first page reloads the lists every 101 songs and once at its end. Later pages reload once
// each. For 700 songs at 300 per page that gives 101, 202, then 300 at page 1's end, then 600 and
// 700.
TEST_P(CacheRebuildRhythm, ListsFillEvery101SongsOnTheFirstPageThenOncePerPage) {
  MusicServiceFixture service(PagedDemo(GetParam().songs, GetParam().pageSize));
  auto client = SignedInClient(service);
  ASSERT_TRUE(Refresh(*client));
  EXPECT_EQ(songReloads_->SongCounts(), GetParam().songCounts);
}

INSTANTIATE_TEST_SUITE_P(LibraryRefresh, CacheRebuildRhythm,
                         testing::Values(RhythmCase{250, 1000, {101, 202, 250}},
                                         RhythmCase{700, 300, {101, 202, 300, 600, 700}}),
                         [](const auto& info) { return std::to_string(info.param.songs) + "Songs"; });

TEST_F(LibraryRefreshTest, IncrementalRefreshBringsOnlyTheChange) {
  // 60 songs at 25 per page take three pages.
  MusicServiceFixture service(PagedDemo(60, 25));
  auto client = SignedInClient(service);
  ASSERT_TRUE(Refresh(*client));
  const json first = service.Library().at("songs").at(0);
  const std::string id = first.at(P::IdMember).get<std::string>();
  const auto before = SongById(id);

  // Another device moves the first song to a new artist and album.
  service.PutSong({{"id", id}, {"title", "Moved"}, {"artist", "Newcomer"}, {"artist_key", "newcomer"},
                   {"album", "Debut"}, {"duration_ms", 1000}});
  service.ClearRequestLog();
  const std::size_t countsBefore = songReloads_->SongCounts().size();
  ASSERT_TRUE(Refresh(*client));

  std::vector<std::string> pageForms;
  for (const auto& request : service.RequestLog()) {
    // A logged request path lacks the trailing "?" of the protocol path, so it is added back
    // before comparing. Only the form value of each page request is kept.
    if (request.Path + "?" == P::LibraryPagePath) pageForms.push_back(request.FormValue(P::FormValueField));
  }
  ASSERT_EQ(pageForms.size(), 1u);
  EXPECT_EQ(json::parse(pageForms[0]), (json{{P::UpdatePointMember, service.LibraryState() - 1}}));
  const auto after = SongById(id);
  EXPECT_EQ(after->Title, "Moved");
  EXPECT_NE(after->ArtistId, before->ArtistId);
  EXPECT_NE(after->AlbumId, before->AlbumId);
  EXPECT_EQ(Rows<Song>(), 60u);
  // The changed song takes exactly one more reload.
  EXPECT_EQ(songReloads_->SongCounts().size(), countsBefore + 1) << "the moved song rebuilds the lists";
  EXPECT_EQ(AppSettings::LibraryVersion(), service.LibraryState());

  // Nothing changed since: the playlists alone.
  service.ClearRequestLog();
  // The state has not moved since the last refresh, so no library page is requested, only the
  // playlists.
  ASSERT_TRUE(Refresh(*client));
  EXPECT_EQ(Requests(service, P::LibraryPagePath), 0);
  EXPECT_EQ(Requests(service, P::PlaylistsPath), 1);
}

TEST_F(LibraryRefreshTest, AChangeWhileThePagesAreReadIsFetchedNextTime) {
  MusicServiceFixture service(PagedDemo(60, 25));
  auto client = SignedInClient(service);
  const std::string id = service.Library().at("songs").at(0).at(P::IdMember).get<std::string>();
  // The stall holds page 2 while page 1's 25 songs are stored, so the song can change in the
  // middle of the read.
  service.AddFault("stall:on=page,page=2");
  Completions done;
  ASSERT_TRUE(client->RefreshLibrary(done.Make()));
  ASSERT_TRUE(Eventually([&] { return Rows<Song>() == 25u; }));  // page 1 in, page 2 held
  service.PutSong({{"id", id}, {"title", "Changed meanwhile"}, {"duration_ms", 1000}});
  service.ClearFaults();
  ASSERT_TRUE(done.WaitFor(1));
  ASSERT_TRUE(Eventually([&] { return !client->LibraryRefreshBusy(); }));
  // The stored version stays below the service's state, so the next refresh still asks for the
  // change made during the read.
  EXPECT_LT(AppSettings::LibraryVersion(), service.LibraryState());

  ASSERT_TRUE(Refresh(*client));
  EXPECT_EQ(SongById(id)->Title, "Changed meanwhile");
  EXPECT_EQ(AppSettings::LibraryVersion(), service.LibraryState());
}

// A page that fails in the middle of the first refresh: the rows of the
// pages before it stay, nothing is stored as complete, and the next refresh
// reads the whole library. One service serves every row: each row signs in
// afresh and starts with no faults and an empty log.
struct FailingPageCase {
  // name labels the generated test. fault is the service fault spec. completes tells whether the
  // refresh should still succeed despite the fault.
  const char* name;
  std::string fault;
  bool completes;
};

class PageFailingPartWay : public MelodeckTest::LibrarySyncFixture,
                           public testing::WithParamInterface<FailingPageCase> {
 protected:
  // One service lives for the whole suite. SetUp clears its faults and request log, so each
  // parameter starts from the same library with nothing queued.
  static void SetUpTestSuite() { service_ = std::make_unique<MusicServiceFixture>(PagedDemo(300, 120)); }
  static void TearDownTestSuite() { service_.reset(); }
  void SetUp() override {
    LibrarySyncFixture::SetUp();
    service_->ClearFaults();
    service_->ClearRequestLog();
  }
  static std::unique_ptr<MusicServiceFixture> service_;
};

std::unique_ptr<MusicServiceFixture> PageFailingPartWay::service_;

TEST_P(PageFailingPartWay, KeepsThePagesBeforeAndTheNextRefreshReadsItAll) {
  MusicServiceFixture& service = *service_;
  auto client = SignedInClient(service);
  service.AddFault(GetParam().fault);
  MelodeckTest::LogCapture log;
  Completions done;
  ASSERT_TRUE(client->RefreshLibrary(done.Make()));
  ASSERT_TRUE(done.WaitFor(1));
  ASSERT_TRUE(Eventually([&] { return !client->LibraryRefreshBusy(); }));
  // Even when a page fails, the completion runs exactly once.
  EXPECT_EQ(done.calls.load(), 1);
  EXPECT_EQ(log.Contains(ServiceTexts::LogLibraryRefreshFailed), !GetParam().completes);
  if (GetParam().completes) {
    EXPECT_EQ(Rows<Song>(), 300u);
    EXPECT_EQ(AppSettings::LibraryVersion(), service.LibraryState());
    return;
  }
  // At 120 per page, the first page's songs are kept after the later page fails.
  EXPECT_EQ(Rows<Song>(), 120u) << "the first page stays";
  EXPECT_EQ(AppSettings::UpdatePoint(), std::nullopt);
  EXPECT_EQ(AppSettings::LibraryVersion(), 0);
  EXPECT_EQ(AppSettings::LastUpdate(), Foundation::DateTime::MinValue());
  // A failed library read starts no playlist request.
  EXPECT_EQ(Requests(service, P::PlaylistsPath), 0);

  service.ClearFaults();
  // A new client is signed in before retrying, so a failure that ended the session does not carry
  // into this refresh.
  client = SignedInClient(service);
  ASSERT_TRUE(Refresh(*client));
  EXPECT_EQ(Rows<Song>(), 300u);
  EXPECT_EQ(AppSettings::LibraryVersion(), service.LibraryState());
}

INSTANTIATE_TEST_SUITE_P(LibraryRefresh, PageFailingPartWay,
                         testing::Values(FailingPageCase{"MalformedJson", "malformed-json:on=page,page=2", false},
                                         FailingPageCase{"WrongType", "wrong-type:on=page,page=2", false},
                                         FailingPageCase{"HttpError", "http-error:on=page,page=2", false},
                                         FailingPageCase{"ExpiredSession", "expire-session:on=page,skip=1", false},
                                         FailingPageCase{"NullMembers", "null-members:on=page,page=2", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryRefreshTest, SecondStartWhileOneRunsCompletesAtOnce) {
  MusicServiceFixture service(PagedDemo(40, 20));
  auto client = SignedInClient(service);
  // AddFault returns a handle, which RemoveFault uses below to release the stall.
  const int stall = service.AddFault("stall:on=page,page=2");
  Completions first;
  Completions second;
  ASSERT_TRUE(client->RefreshLibrary(first.Make()));
  ASSERT_TRUE(client->LibraryRefreshBusy());
  // A start while the library refresh is busy returns true and calls its own completion before
  // returning. The first completion waits for the stalled refresh.
  ASSERT_TRUE(client->RefreshLibrary(second.Make()));
  EXPECT_EQ(second.calls.load(), 1) << "called before RefreshLibrary returned";
  EXPECT_EQ(first.calls.load(), 0);

  service.RemoveFault(stall);
  ASSERT_TRUE(first.WaitFor(1));
  ASSERT_TRUE(Eventually([&] { return !client->LibraryRefreshBusy(); }));
  EXPECT_EQ(first.calls.load(), 1);
  EXPECT_EQ(second.calls.load(), 1);
  EXPECT_EQ(Rows<Song>(), 40u);

  // With the state number unchanged, a playlist refresh starts anew each time.
  for (int round = 1; round <= 2; ++round) {
    service.ClearRequestLog();
    ASSERT_TRUE(Refresh(*client));
    EXPECT_EQ(Requests(service, P::PlaylistsPath), 1);
  }
}

TEST_F(LibraryRefreshTest, FailedStatusCallsTheCompletionAndStartsNothing) {
  MusicServiceFixture service(PagedDemo(10, 0));
  auto client = SignedInClient(service);
  // When the status request fails, the refresh returns false, calls the completion once, starts
  // neither refresh, signs the client out and logs the failure.
  service.AddFault("http-error:on=status");
  MelodeckTest::LogCapture log;
  Completions done;
  EXPECT_FALSE(client->RefreshLibrary(done.Make()));
  EXPECT_EQ(done.calls.load(), 1);
  EXPECT_FALSE(client->LibraryRefreshBusy());
  EXPECT_FALSE(client->PlaylistRefreshBusy());
  EXPECT_FALSE(client->IsSignedIn());
  EXPECT_TRUE(log.Contains(ServiceTexts::LogStatusFailed));
  EXPECT_EQ(Rows<Song>(), 0u);
}

// A scripted service whose paging never ends: every page names a next one.
class EndlessPages {
 public:
  // The status request always reports state 5. Each page reply carries one song with id "s<n>" and
  // a continuation token, either "again" every time or a new "next<n>". Routes are registered with
  // the protocol path's last character dropped.
  explicit EndlessPages(bool repeatToken) {
    server_.Server().Post(std::string(P::StatusPath.substr(0, P::StatusPath.size() - 1)),
                          [](const httplib::Request&, httplib::Response& response) {
                            response.set_content(R"({"library_state": 5})", "application/json");
                          });
    server_.Server().Post(std::string(P::LibraryPagePath.substr(0, P::LibraryPagePath.size() - 1)),
                          [this, repeatToken](const httplib::Request&, httplib::Response& response) {
                            // The handler runs on the server's threads while the test reads the
                            // count, hence the atomic counter.
                            const int page = ++pages;
                            const std::string token = repeatToken ? "again" : "next" + std::to_string(page);
                            json reply{{P::UpdatePointMember, 5},
                                       {P::ContinuationMember, token},
                                       {P::ItemsMember, json::array({json{{P::IdMember, "s" + std::to_string(page)}}})}};
                            response.set_content(reply.dump(), "application/json");
                          });
    server_.Start();
  }
  std::string BaseUrl() const { return server_.Url(""); }
  std::atomic<int> pages{0};

 private:
  MelodeckTest::TestHttpServer server_;
};

TEST_F(LibraryRefreshTest, RepeatedContinuationTokenFailsTheRefresh) {
  EndlessPages service(true);
  auto client = SignedInClient(service.BaseUrl(), "sid=1");
  MelodeckTest::LogCapture log;
  // Refresh still returns true because the completion runs. The second page repeats "again", which
  // ends the refresh after two pages without storing a version.
  ASSERT_TRUE(Refresh(*client));
  EXPECT_EQ(service.pages.load(), 2);
  EXPECT_TRUE(log.Contains(ServiceTexts::LogLibraryRefreshFailed));
  EXPECT_EQ(AppSettings::UpdatePoint(), std::nullopt);
  EXPECT_EQ(AppSettings::LibraryVersion(), 0);
}

TEST_F(LibraryRefreshTest, FreshTokensForEverFailTheRefreshAtThePageLimit) {
  EndlessPages service(false);
  auto client = SignedInClient(service.BaseUrl(), "sid=1");
  // With a limit of 5, the fifth page's fresh token fails the refresh. The five one-song pages
  // stay stored.
  client->SetPageLimit(5);
  MelodeckTest::LogCapture log;
  ASSERT_TRUE(Refresh(*client));
  EXPECT_EQ(service.pages.load(), 5);
  EXPECT_TRUE(log.Contains("more than 5 pages"));
  EXPECT_EQ(Rows<Song>(), 5u) << "the pages read stay";
  EXPECT_EQ(AppSettings::UpdatePoint(), std::nullopt);
  EXPECT_EQ(AppSettings::LibraryVersion(), 0);
}

// The playlists reply names a next token that nothing follows: the fetch
// hands it back, imports both lists, and sends the token it was given.
TEST_F(LibraryRefreshTest, PlaylistFetchImportsBothListsAndReturnsTheContinuation) {
  MelodeckTest::TestHttpServer server;
  // The promise carries the single request's form value to the test thread, which blocks on get
  // until the handler has run.
  std::promise<std::string> requested;  // the form value of the one request
  server.Server().Post(std::string(P::PlaylistsPath.substr(0, P::PlaylistsPath.size() - 1)),
                       [&requested](const httplib::Request& request, httplib::Response& response) {
                         requested.set_value(request.get_param_value(std::string(P::FormValueField)));
                         const json entries = json::array({json{{P::IdMember, "s1"}, {P::EntryIdMember, "e1"}}});
                         json reply{{P::ContinuationMember, "after-lists"},
                                    {P::UserPlaylistsMember,
                                     json::array({json{{P::ListIdMember, "u1"}, {P::TitleMember, "Mine"}, {P::ItemsMember, entries}}})},
                                    {P::AutoPlaylistsMember,
                                     json::array({json{{P::ListIdMember, "a1"}, {P::TitleMember, "Made"}, {P::ItemsMember, entries}}})}};
                         response.set_content(reply.dump(), "application/json");
                       });
  server.Start();
  auto client = SignedInClient(server.Url(""), "sid=1");
  // The fetch sends "before-lists" as the continuation and hands back "after-lists", the reply's
  // token.
  EXPECT_EQ(client->FetchPlaylistPage("sid=1", "before-lists"), "after-lists");
  EXPECT_EQ(json::parse(requested.get_future().get()).at(P::ContinuationMember), "before-lists");
  std::map<std::string, bool> made;
  for (const auto& playlist : LibraryDatabase::Instance()->Table<Playlist>().ToList()) made[playlist->Name] = playlist->SourceFlag;
  // The auto playlist "Made" is stored with SourceFlag true, and the user playlist "Mine" with
  // false.
  EXPECT_EQ(made, (std::map<std::string, bool>{{"Made", true}, {"Mine", false}}));
  EXPECT_EQ(Rows<PlaylistEntry>(), 2u);
}

TEST_F(LibraryRefreshTest, DestroyingTheClientOnTheMainThreadWhileItWaitsForItReturns) {
  MusicServiceFixture service(PagedDemo(300, 120));
  // The list screens' reload: it waits until the main thread has drawn.
  const auto controller = std::make_shared<FakeMainViewController>();
  // The reload blocks until the main run loop runs an empty task. This thread is the main thread
  // and is not running the loop, so the refresh thread stays blocked in the reload.
  controller->On(FakeMainViewController::Member::ReloadSongs,
                 [] { Foundation::NSRunLoop::Main().InvokeAndWait([] {}); });
  AppState::SetRootController(controller);
  auto client = SignedInClient(service);
  Completions done;
  ASSERT_TRUE(client->RefreshLibrary(done.Make()));
  // This thread is the main thread and runs nothing now: the reload waits.
  ASSERT_TRUE(Eventually([&] { return controller->Calls(FakeMainViewController::Member::ReloadSongs) > 0; }));
  // Should the destructor hang, stopping the queue lets the wait go after
  // the safety limit, and the test fails instead of hanging.
  std::atomic<bool> destroyed{false};
  // If the client is not destroyed within Eventually's limit, the watchdog stops the main run
  // loop, which releases the blocked wait so the test fails rather than hangs.
  std::thread watchdog([&] {
    if (!Eventually([&] { return destroyed.load(); })) Foundation::NSRunLoop::Main().Stop();
  });
  client.reset();
  destroyed = true;
  watchdog.join();
  // The run loop was not stopped, so the destructor returned before the watchdog acted.
  EXPECT_FALSE(Foundation::NSRunLoop::Main().IsStopped()) << "the destructor waited for the main thread";
  // The run loop is reset and the fixture's recorder restored, so later tests get a normal main
  // loop and controller.
  Foundation::NSRunLoop::Main().Reset();
  AppState::SetRootController(recorder_);
}

TEST_F(LibraryRefreshTest, DestroyingTheClientStopsItsRefreshBetweenPages) {
  EndlessPages service(false);
  auto client = SignedInClient(service.BaseUrl(), "sid=1");
  Completions done;
  ASSERT_TRUE(client->RefreshLibrary(done.Make()));
  // The endless pages would never end on their own. After at least three pages, only destroying
  // the client ends the refresh.
  ASSERT_TRUE(Eventually([&] { return service.pages.load() >= 3; }));
  client.reset();  // returns once the refresh thread has ended
  // After destruction the completion has run once, no version or update point is stored, and the
  // activity count is back at 0.
  EXPECT_EQ(done.calls.load(), 1);
  EXPECT_EQ(AppSettings::UpdatePoint(), std::nullopt);
  EXPECT_EQ(AppSettings::LibraryVersion(), 0);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

}  // namespace
}  // namespace Melodeck
