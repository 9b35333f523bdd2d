// The library edits against scripted replies: for each edit, a confirmed,
// refused, unconfirmed, malformed and unanswered reply; the database changes
// only on confirmation, `done` runs once on the main thread, and one progress
// box is shown and hidden around each edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Model/Genre.h"
#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/PlaylistEntry.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/Melodeck/Core/Service/EditClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/FakeProgressDisplay.h"
#include "tests/support/RefusingLoopbackPort.h"
#include "tests/support/TestHttpServer.h"

namespace Melodeck {
namespace {

namespace P = Protocol;
namespace T = ServiceTexts;
using nlohmann::json;

using MelodeckTest::EditClient;

// Drops the path's last character; the result is both the route the server registers and the
// request path the tests expect.
std::string Route(std::string_view path) { return std::string(path.substr(0, path.size() - 1)); }

// The library as one line: songs, artists, albums, playlists and entries.
std::string Snapshot() {
  // Each table is ordered by Id so the string is stable between runs. Playlists are written by
  // RemoteId, and entries as playlist/entry/song@position.
  auto db = LibraryDatabase::Instance();
  std::ostringstream out;
  out << "songs:";
  for (const auto& song : db->Table<Song>().OrderBy(&Song::Id).ToList()) out << song->Id << ' ';
  out << "artists:";
  for (const auto& artist : db->Table<Artist>().OrderBy(&Artist::Id).ToList()) out << artist->Id << ' ';
  out << "albums:";
  for (const auto& album : db->Table<Album>().OrderBy(&Album::Id).ToList()) out << album->Id << ' ';
  out << "playlists:";
  for (const auto& playlist : db->Table<Playlist>().OrderBy(&Playlist::Id).ToList()) out << playlist->RemoteId << ' ';
  out << "entries:";
  for (const auto& entry : db->Table<PlaylistEntry>().OrderBy(&PlaylistEntry::Id).ToList()) {
    out << entry->PlaylistRemoteId << '/' << entry->EntryId << '/' << entry->SongId << '@' << entry->Position << ' ';
  }
  return out.str();
}

// The library that SetUp builds. Every run that does not confirm its edit must leave the database
// equal to this.
constexpr const char* kLibrary =
    "songs:s1 s2 s3 artists:1 2 albums:1 2 playlists:p1 entries:p1/e1/s3@0 ";

std::shared_ptr<Song> SongRow(const std::string& id) {
  return LibraryDatabase::Instance()->Table<Song>().Where(SQLite::Col(&Song::Id) == id).First();
}

template <typename T>
T Row(std::int32_t id) {
  // Dereferences First(), so the row must exist. The caller gets a copy of the row, not a pointer
  // into a cache.
  return *LibraryDatabase::Instance()->Table<T>().Where(SQLite::Col(&T::Id) == id).First();
}

// OnMainThread starts true and is combined with each call's thread check using AND, so a single
// call off the main thread makes it false. Calls counts how many times done ran, so a second call
// shows as 2.
struct EditResult {
  int Calls = 0;
  bool Outcome = false;
  bool OnMainThread = true;
};

class MusicServiceEditsTest : public MelodeckTest::LibraryFixture {
 protected:
  using Start = std::function<void(MusicService& client, MusicServiceBase::DoneCallback done)>;

  // Artist 1 (Ann) with album 1 (s1, s2); artist 2 (Bob) with album 2 (s3);
  // genre 1 holds s1 and s3; playlist p1 holds s3 as entry e1.
  void SetUp() override {
    LibraryFixture::SetUp();
    progress_ = std::make_shared<MelodeckTest::FakeProgressDisplay>();
    AppState::SetProgressDisplay(progress_);
    AddArtists({{"Ann", "A"}, {"Bob", "B"}});
    AddGenres({{"Pop", "P"}});
    auto db = LibraryDatabase::Instance();
    // Albums 1 and 2 belong to artists 1 and 2. Each song's AlbumId is set equal to its artist, so
    // album n holds artist n's songs.
    for (const int artist : {1, 2}) {
      Album album;
      album.Title = "Album " + std::to_string(artist);
      album.ArtistId = artist;
      db->Insert(album);
    }
    for (const auto& [id, artist, genre] : std::vector<std::tuple<std::string, int, int>>{
             {"s1", 1, 1}, {"s2", 1, 0}, {"s3", 2, 1}}) {
      Song song;
      song.Id = id;
      song.Title = "Title of " + id;
      song.ArtistId = artist;
      song.AlbumId = artist;
      song.GenreId = genre;
      db->Insert(song);
    }
    AddPlaylists({"Trip"});
    // Position is left at its default, which Snapshot prints as @0. The added entries in the
    // expected strings then follow at @1 and @2.
    PlaylistEntry entry;
    entry.PlaylistId = 1;
    entry.PlaylistRemoteId = "p1";
    entry.SongId = "s3";
    entry.EntryId = "e1";
    db->Insert(entry);
    // Only the one "Trip" playlist exists, so this unfiltered update gives just that playlist the
    // remote id p1.
    db->Execute("UPDATE \"Playlist\" SET \"RemoteId\" = 'p1'");
  }

  static void SetUpTestSuite() {
    // A single server serves the whole suite. Each test changes only the scripted reply through
    // Script.
    server_ = new MelodeckTest::TestHttpServer();
    for (const std::string_view path : {P::RemovePath, P::RemovePlaylistPath, P::AddToPlaylistPath, P::NewPlaylistPath}) {
      // All four routes share one handler. It records the path, the session value and the form
      // field under scriptMutex_, then answers with the scripted status and body.
      server_->Server().Post(Route(path), [](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(scriptMutex_);
        lastPath_ = request.path;
        // The client is given "sid=edit-session", but the tests expect "edit-session" here: the
        // parameter carries only the value after the name.
        lastToken_ = request.get_param_value(std::string(P::SessionCookieName));
        lastValue_ = request.get_param_value(std::string(P::FormValueField));
        response.status = replyStatus_;
        response.set_content(replyBody_, "application/json");
      });
    }
    server_->Start();
  }

  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Clearing the last path and value makes a request that never arrives show as empty rather than
  // as an earlier test's request. lastToken_ is not cleared.
  static void Script(int status, std::string body) {
    const std::lock_guard lock(scriptMutex_);
    replyStatus_ = status;
    replyBody_ = std::move(body);
    lastPath_.clear();
    lastValue_.clear();
  }

  // Starts the edit on a new client of the service at `baseUrl` and pumps
  // the main queue until its box is hidden and its done callback has run.
  EditResult Run(const Start& start, const std::string& baseUrl) {
    // The URL is set only while the client is being built, so no later client picks it up by
    // accident.
    setenv("MELODECK_SERVICE_URL", baseUrl.c_str(), 1);
    auto client = std::make_shared<EditClient>();
    unsetenv("MELODECK_SERVICE_URL");
    client->SetSessionToken("sid=edit-session");
    // Counting shows from here lets the wait require exactly one new progress box for this edit.
    const int shownBefore = progress_->Shown();
    auto result = std::make_shared<EditResult>();
    start(*client, [result](bool outcome) {
      ++result->Calls;
      result->Outcome = outcome;
      result->OnMainThread = result->OnMainThread && Foundation::NSRunLoop::Main().IsMainThread();
    });
    client.reset();  // the running edit keeps the client alive
    // The wait ends once done has run, one more box has been shown, and every box shown has been
    // hidden.
    EXPECT_TRUE(MelodeckTest::PumpUntil([&] {
      return result->Calls > 0 && progress_->Shown() == shownBefore + 1 && progress_->Hidden() == progress_->Shown();
    }));
    // The extra pump lets any second done call or late box change land in the result and the
    // counters before they are checked.
    MelodeckTest::PumpUntilIdle();
    return *result;
  }

  static inline MelodeckTest::TestHttpServer* server_ = nullptr;
  static inline std::mutex scriptMutex_;
  // The default status of 200 applies until a test calls Script.
  static inline int replyStatus_ = 200;
  static inline std::string replyBody_;
  static inline std::string lastPath_;
  static inline std::string lastToken_;
  static inline std::string lastValue_;

  std::shared_ptr<MelodeckTest::FakeProgressDisplay> progress_;
  MelodeckTest::ScopedMainQueue mainQueue_;
  MelodeckTest::LogCapture log_;
};

// One edit, what it sends and what a confirmed reply does.
struct Edit {
  const char* Name;
  std::function<void(MusicService&, MusicServiceBase::DoneCallback)> Start;
  std::string_view Title;
  std::string_view FailureLog;
  // Compared through Route with the path the server recorded.
  std::string_view Path;
  json Request;
  std::string Confirmed;        // a reply that confirms
  const char* AfterConfirmed;   // the library then
  bool WithoutConfirmation;     // the outcome of {}
};

// "remove entry" is confirmed only by "removed" being the string "-" followed by the entry id. The
// edge cases show that "-e9" or an array both fail.
std::vector<Edit> Edits() {
  using Done = MusicServiceBase::DoneCallback;
  // The shared reply for "add songs" and "add album", which both send s1 and s2. The new entries
  // take positions 1 and 2, after e1 at 0.
  const std::string added =
      R"({"success": true, "entries": [{"song_id": "s1", "entry_id": "e8"}, {"song_id": "s2", "entry_id": "e9"}]})";
  const char* afterAdded = "songs:s1 s2 s3 artists:1 2 albums:1 2 playlists:p1 entries:p1/e1/s3@0 p1/e8/s1@1 p1/e9/s2@2 ";
  return {
      {"remove song", [](MusicService& c, Done d) { c.RemoveSong(SongRow("s1"), d); }, T::RemoveSongTitle,
       T::LogRemovalFailed, P::RemovePath, {{"song_ids", {"s1"}}}, R"({"success": true, "removed": ["s1"]})",
       "songs:s2 s3 artists:1 2 albums:1 2 playlists:p1 entries:p1/e1/s3@0 ", false},
      // The artist's album goes with its songs, then the artist.
      {"remove artist", [](MusicService& c, Done d) { c.RemoveArtistSongs(Row<Artist>(1), d); }, T::RemoveSongsTitle,
       T::LogRemovalFailed, P::RemovePath, {{"song_ids", {"s1", "s2"}}},
       R"({"success": true, "removed": ["s1", "s2"]})", "songs:s3 artists:2 albums:2 playlists:p1 entries:p1/e1/s3@0 ",
       false},
      {"remove album", [](MusicService& c, Done d) { c.RemoveAlbumSongs(Row<Album>(2), d); }, T::RemoveSongsTitle,
       T::LogRemovalFailed, P::RemovePath, {{"song_ids", {"s3"}}}, R"({"success": true, "removed": ["s3"]})",
       "songs:s1 s2 artists:1 albums:1 playlists:p1 entries:p1/e1/s3@0 ", false},
      {"remove playlist", [](MusicService& c, Done d) { c.RemovePlaylist(Row<Playlist>(1), d); },
       T::RemovePlaylistTitle, T::LogRemovalFailed, P::RemovePlaylistPath, {{"list_id", "p1"}},
       R"({"success": true, "removed_list": "p1"})", "songs:s1 s2 s3 artists:1 2 albums:1 2 playlists:entries:", false},
      {"remove entry", [](MusicService& c, Done d) { c.RemovePlaylistEntry(Row<PlaylistEntry>(1), d); },
       T::RemovePlaylistTitle, T::LogRemovalFailed, P::RemovePath,
       {{"song_ids", {"s3"}}, {"entry_ids", {"e1"}}, {"list_id", "p1"}}, R"({"success": true, "removed": "-e1"})",
       "songs:s1 s2 s3 artists:1 2 albums:1 2 playlists:p1 entries:", false},
      // Entries follow the playlist's last one.
      {"add songs",
       [](MusicService& c, Done d) { c.AddSongsToPlaylist(Row<Playlist>(1), {SongRow("s1"), SongRow("s2")}, d); },
       T::AddToPlaylistTitle, T::LogAdditionFailed, P::AddToPlaylistPath, {{"list_id", "p1"}, {"song_ids", {"s1", "s2"}}},
       added, afterAdded, true},
      {"add album", [](MusicService& c, Done d) { c.AddAlbumToPlaylist(Row<Playlist>(1), Row<Album>(1), d); },
       T::AddToPlaylistTitle, T::LogAdditionFailed, P::AddToPlaylistPath, {{"list_id", "p1"}, {"song_ids", {"s1", "s2"}}},
       added, afterAdded, true},
      {"add artist", [](MusicService& c, Done d) { c.AddArtistToPlaylist(Row<Playlist>(1), Row<Artist>(2), d); },
       T::AddToPlaylistTitle, T::LogAdditionFailed, P::AddToPlaylistPath, {{"list_id", "p1"}, {"song_ids", {"s3"}}},
       R"({"success": true, "entries": [{"song_id": "s3", "entry_id": "e8"}]})",
       "songs:s1 s2 s3 artists:1 2 albums:1 2 playlists:p1 entries:p1/e1/s3@0 p1/e8/s3@1 ", true},
      {"add genre", [](MusicService& c, Done d) { c.AddGenreToPlaylist(Row<Playlist>(1), Row<Genre>(1), d); },
       T::AddToPlaylistTitle, T::LogAdditionFailed, P::AddToPlaylistPath, {{"list_id", "p1"}, {"song_ids", {"s1", "s3"}}},
       R"({"entries": []})", kLibrary, true},
      {"new playlist", [](MusicService& c, Done d) { c.CreatePlaylistFromSong(SongRow("s2"), d); }, T::NewPlaylistTitle,
       T::LogNewPlaylistFailed, P::NewPlaylistPath, {{"title", "Title of s2"}, {"song_ids", {"s2"}}},
       R"({"success": true, "id": "p9", "title": "Title of s2", "entries": [{"id": "s2", "entry_id": "e10"}]})",
       "songs:s1 s2 s3 artists:1 2 albums:1 2 playlists:p1 p9 entries:p1/e1/s3@0 p9/e10/s2@0 ", false},
  };
}

// "remove song" -> "RemoveSong": a test name.
std::string CamelCase(std::string_view words) {
  // Characters that are not alphanumeric are dropped and start a new word, so "new playlist"
  // becomes "NewPlaylist".
  std::string name;
  bool wordStart = true;
  for (const char c : words) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStart = false;
  }
  return name;
}

// Down sends the edit to a port that refuses connections, so no reply ever arrives.
enum class Reply { Confirmed, Refused, Unconfirmed, Malformed, Down };
// Indexed by Reply's underlying value, so this list must keep the enum's order.
constexpr const char* kReplyNames[] = {"Confirmed", "Refused", "Unconfirmed", "Malformed", "Down"};

class EachEditTest : public MusicServiceEditsTest, public testing::WithParamInterface<std::tuple<Edit, Reply>> {};

TEST_P(EachEditTest, ChangesTheDatabaseOnlyWhenConfirmed) {
  const auto& [edit, kind] = GetParam();
  const MelodeckTest::RefusingLoopbackPort down;
  switch (kind) {
    // For Down, the confirming reply is still scripted, so only the unreachable port explains why
    // the edit is not confirmed.
    case Reply::Confirmed: Script(200, edit.Confirmed); break;
    case Reply::Refused: Script(200, R"({"success": false, "error": "not allowed"})"); break;
    case Reply::Unconfirmed: Script(200, "{}"); break;
    // Half of the confirming body, which cuts the JSON short. For example, a 40-character body
    // keeps its first 20 characters.
    case Reply::Malformed: Script(200, edit.Confirmed.substr(0, edit.Confirmed.size() / 2)); break;
    case Reply::Down: Script(200, edit.Confirmed); break;
  }
  // Only log lines written after this point count, so failures from earlier runs in the log do not
  // match.
  const std::size_t logged = log_.Lines().size();
  const EditResult result = Run(edit.Start, kind == Reply::Down ? down.Url() : server_->Url(""));
  const auto lines = log_.Lines();
  const bool failureLogged = std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end(),
                                         [&](const std::string& line) { return line.starts_with(edit.FailureLog); });

  // An empty "{}" counts as success only for edits that set WithoutConfirmation, which are the
  // four add edits.
  const bool expected = kind == Reply::Confirmed || (kind == Reply::Unconfirmed && edit.WithoutConfirmation);
  EXPECT_EQ(result.Calls, 1);
  EXPECT_EQ(result.Outcome, expected);
  EXPECT_TRUE(result.OnMainThread);
  EXPECT_EQ(progress_->Titles(), std::vector<std::string>{std::string(edit.Title)});
  EXPECT_FALSE(progress_->Misused());
  // The database changes only on a confirmed reply. Refused, unconfirmed, malformed and unanswered
  // replies all leave kLibrary.
  EXPECT_EQ(Snapshot(), kind == Reply::Confirmed ? edit.AfterConfirmed : kLibrary);
  // A failure is logged only for malformed and unanswered replies. A clear refusal or an empty
  // reply is not logged.
  EXPECT_EQ(failureLogged, kind == Reply::Malformed || kind == Reply::Down);
  // The unreachable port never reaches the server, so there is no request to check.
  if (kind != Reply::Down) {
    const std::lock_guard lock(scriptMutex_);
    EXPECT_EQ(lastPath_, Route(edit.Path));
    EXPECT_EQ(lastToken_, "edit-session");
    // Both sides are parsed as JSON, so key order and spacing in the sent form value do not
    // matter.
    EXPECT_EQ(json::parse(lastValue_), edit.Request);
  }
}

// Ten edits times five replies gives 50 cases, named like RemoveSong_Confirmed.
INSTANTIATE_TEST_SUITE_P(MusicServiceEdits, EachEditTest,
                         testing::Combine(testing::ValuesIn(Edits()),
                                          testing::Values(Reply::Confirmed, Reply::Refused, Reply::Unconfirmed,
                                                          Reply::Malformed, Reply::Down)),
                         [](const auto& info) {
                           return CamelCase(std::get<0>(info.param).Name) + "_" +
                                  kReplyNames[static_cast<int>(std::get<1>(info.param))];
                         });

// Replies at the edges of what confirms an edit.
struct EdgeReply {
  const char* Edit;
  int Status;
  std::string Reply;
  bool Outcome;
  // Defaults to the unchanged library, for replies that must not confirm.
  const char* After = kLibrary;
};

class RepliesAtTheEdgesTest : public MusicServiceEditsTest, public testing::WithParamInterface<EdgeReply> {};

TEST_P(RepliesAtTheEdgesTest, ConfirmOnlyWhatTheServiceSaidYesTo) {
  const EdgeReply& c = GetParam();
  const std::vector<Edit> edits = Edits();
  // Looks up the Edits() entry by its Name, so every Edit field here must match one of those names
  // exactly.
  const auto edit =
      std::find_if(edits.begin(), edits.end(), [&](const Edit& e) { return e.Name == std::string_view(c.Edit); });
  ASSERT_NE(edit, edits.end());
  Script(c.Status, c.Reply);
  const EditResult result = Run(edit->Start, server_->Url(""));
  EXPECT_EQ(result.Calls, 1) << c.Edit << " " << c.Reply;
  EXPECT_EQ(result.Outcome, c.Outcome) << c.Edit << " " << c.Reply;
  EXPECT_EQ(Snapshot(), c.After) << c.Edit << " " << c.Reply;
}

// Notable edges: a null entry list still confirms "add songs"; a refusal keeps the database
// unchanged even when the reply lists entries; and a new playlist needs success true plus a
// non-empty string id.
INSTANTIATE_TEST_SUITE_P(
    MusicServiceEdits, RepliesAtTheEdgesTest,
    testing::ValuesIn(std::vector<EdgeReply>{
        // A removal the service lists without saying yes is confirmed.
        {"remove song", 200, R"({"removed": ["s1"]})", true,
         "songs:s2 s3 artists:1 2 albums:1 2 playlists:p1 entries:p1/e1/s3@0 "},
        {"remove artist", 200, R"({"removed": ["s1", "s2"]})", true,
         "songs:s3 artists:2 albums:2 playlists:p1 entries:p1/e1/s3@0 "},
        // ... but a no is a no.
        {"remove artist", 200, R"({"success": false, "removed": []})", false},
        {"remove song", 200, R"({"success": "yes", "removed": ["s1"]})", false},
        {"remove song", 500, "<html>internal error</html>", false},
        {"remove entry", 200, R"({"success": true, "removed": "-e9"})", false},
        {"remove entry", 200, R"({"success": true, "removed": ["-e1"]})", false},
        {"remove playlist", 200, R"({"success": true, "removed_list": "p2"})", false},
        {"remove playlist", 200, R"({"success": true})", false},
        {"add songs", 200, R"({"success": false, "entries": [{"song_id": "s1", "entry_id": "e8"}]})", false},
        {"add songs", 200, R"({"success": true, "entries": [{"song_id": "s1", "entry_id": "e8"}, 1]})", false},
        {"add songs", 200, R"({"success": true, "entries": null})", true},
        {"add songs", 401, "<html>Sign in again</html>", false},
        // A new playlist needs the service's yes and its identifier.
        {"new playlist", 200, R"({"success": true, "id": "", "title": "x"})", false},
        {"new playlist", 200, R"({"success": true, "title": "x"})", false},
        {"new playlist", 200, R"({"id": "p9", "title": "x"})", false},
        {"new playlist", 200, R"({"success": true, "id": 9})", false},
    }));

// The runs share one database, so each step starts from the state the last one left. The indices
// point into Edits(): 0 removes s1, 1 removes artist 1's songs, and 3 removes playlist p1.
TEST_F(MusicServiceEditsTest, CachesFollowTheEdits) {
  const std::vector<Edit> edits = Edits();
  auto run = [&](std::size_t index, std::string reply) {
    Script(200, std::move(reply));
    return Run(edits[index].Start, server_->Url("")).Outcome;
  };
  auto newPlaylist = [&](std::string reply) {
    Script(200, std::move(reply));
    return Run([](MusicService& c, MusicServiceBase::DoneCallback d) { c.CreatePlaylistFromSong(SongRow("s3"), d); },
               server_->Url(""))
        .Outcome;
  };
  auto songsCached = [] { return AppState::AllSongs()->size(); };

  // The songs list is rebuilt after a single removal, even a refused one.
  ASSERT_EQ(songsCached(), 0u);
  // The refused removal still rebuilds the song list. That takes the cache from 0, where it
  // started unbuilt, to the 3 songs in the database.
  EXPECT_FALSE(run(0, R"({"success": false})"));
  EXPECT_EQ(songsCached(), 3u);
  EXPECT_TRUE(run(0, R"({"success": true, "removed": ["s1"]})"));
  EXPECT_EQ(songsCached(), 2u);

  // An artist's removal takes the artist and its album off their lists.
  AppState::RebuildCaches(true);
  EXPECT_EQ(AppState::ArtistSections()->size(), 2u);
  // Only s2 is listed because s1 is already gone. Once s2 goes, artist 1 and album 1 have no
  // songs, which leaves Bob's section "B".
  EXPECT_TRUE(run(1, R"({"success": true, "removed": ["s2"]})"));
  EXPECT_EQ(songsCached(), 1u);
  ASSERT_EQ(AppState::ArtistSections()->size(), 1u);
  EXPECT_EQ(AppState::ArtistSections()->front().Key, "B");
  EXPECT_EQ(AppState::AlbumSections()->size(), 1u);

  // A new playlist and a removed one show in the playlists list.
  EXPECT_TRUE(newPlaylist(R"({"success": true, "id": "p9", "title": "Late"})"));
  ASSERT_EQ(AppState::Playlists()->size(), 2u);
  EXPECT_TRUE(run(3, R"({"success": true, "removed_list": "p1"})"));
  ASSERT_EQ(AppState::Playlists()->size(), 1u);
  EXPECT_EQ(AppState::Playlists()->front()->RemoteId, "p9");
}

TEST_F(MusicServiceEditsTest, WithoutCallbackOrProgressDisplay) {
  Script(200, R"({"success": true, "removed": ["s1"]})");
  // progress_ is still held, so its Shown count can prove no box appeared after the display was
  // cleared.
  AppState::SetProgressDisplay(nullptr);
  setenv("MELODECK_SERVICE_URL", server_->Url("").c_str(), 1);
  const auto client = std::make_shared<EditClient>();
  unsetenv("MELODECK_SERVICE_URL");
  client->RemoveSong(SongRow("s1"), nullptr);
  // With no done callback, the song cache dropping from 3 to 2 is the only sign that the removal
  // finished.
  EXPECT_TRUE(MelodeckTest::PumpUntil([] { return AppState::AllSongs()->size() == 2; }));
  EXPECT_EQ(progress_->Shown(), 0);
}

}  // namespace
}  // namespace Melodeck
