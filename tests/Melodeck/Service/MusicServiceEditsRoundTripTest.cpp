// The library edits against the local music service: what the client sends is
// what the service acts on, and the database ends up as the service's library.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/Melodeck/Service/EditClient.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"

namespace Melodeck {
namespace {

namespace P = Protocol;
using nlohmann::json;
using SQLite::Col;

using MelodeckTest::EditClient;

// The service is built from this description, and SetUp writes matching rows into the database by
// hand. A song, artist, album or playlist added here must be added there too, or the round-trip
// comparisons start from different libraries.
constexpr const char* kLibrary = R"({"songs": [
    {"id": "s1", "title": "One", "artist": "Ann", "album": "First", "seconds": 0.2},
    {"id": "s2", "title": "Two", "artist": "Ann", "album": "First", "seconds": 0.2},
    {"id": "s3", "title": "Three", "artist": "Bob", "album": "Mix", "seconds": 0.2}],
  "playlists": [{"id": "p1", "title": "Trip", "songs": ["s3"]}]})";

// The service's user playlists: identifier -> the song of each entry, in order.
std::map<std::string, std::vector<std::string>> ServicePlaylists(const MelodeckTest::MusicServiceFixture& service) {
  // A std::map keyed by the service's list identifier, so the two sides compare equal whatever
  // order their playlists come in. Within each playlist, entry order still counts.
  std::map<std::string, std::vector<std::string>> playlists;
  const json library = service.Library();
  for (const json& playlist : library.at(P::UserPlaylistsMember)) {
    // operator[] creates an empty list, so a playlist with no entries still appears in the map.
    auto& songs = playlists[playlist.at(P::ListIdMember)];
    // A playlist without an items member counts as empty rather than throwing.
    const json entries = playlist.value(P::ItemsMember, json::array());
    for (const json& entry : entries) songs.push_back(entry.at(P::IdMember));
  }
  return playlists;
}

// The database's playlists the same way, entries by position.
std::map<std::string, std::vector<std::string>> StoredPlaylists() {
  auto db = LibraryDatabase::Instance();
  std::map<std::string, std::vector<std::string>> playlists;
  for (const auto& playlist : db->Table<Playlist>().ToList()) {
    // Keyed by the remote identifier so the keys line up with ServicePlaylists. Entries are
    // matched to the local playlist row through its row identifier.
    auto& songs = playlists[playlist->RemoteId];
    for (const auto& entry : db->Table<PlaylistEntry>()
                                 .Where(Col(&PlaylistEntry::PlaylistId) == playlist->Id)
                                 .OrderBy(&PlaylistEntry::Position)
                                 .ToList()) {
      songs.push_back(entry->SongId);
    }
  }
  return playlists;
}

class MusicServiceEditsRoundTripTest : public MelodeckTest::LibraryFixture {
 protected:
  // The database as an import of kLibrary would leave it: artists Ann (1)
  // and Bob (2), albums First (1) and Mix (2), playlist p1 with its entry.
  void SetUp() override {
    LibraryFixture::SetUp();
    AddArtists({{"Ann", "A"}, {"Bob", "B"}});
    auto db = LibraryDatabase::Instance();
    for (const auto& [title, artist] : std::vector<std::pair<std::string, int>>{{"First", 1}, {"Mix", 2}}) {
      Album album;
      album.Title = title;
      album.ArtistId = artist;
      db->Insert(album);
    }
    // The owner number serves as both artist and album row: artist n's only album is row n. That
    // puts s1 and s2 under Ann/First and s3 under Bob/Mix.
    for (const auto& [id, owner] : std::vector<std::pair<std::string, int>>{{"s1", 1}, {"s2", 1}, {"s3", 2}}) {
      Song song;
      song.Id = id;
      song.Title = id == "s1" ? "One" : id == "s2" ? "Two" : "Three";
      song.ArtistId = owner;
      song.AlbumId = owner;
      db->Insert(song);
    }
    Playlist trip;
    trip.RemoteId = "p1";
    trip.Name = "Trip";
    db->Insert(trip);
    // The stored entry copies its song and entry identifiers from the service's own playlist, so
    // both sides start out naming the same entry.
    const json entry = service_.Library().at(P::UserPlaylistsMember).at(0).at(P::ItemsMember).at(0);
    PlaylistEntry stored;
    stored.PlaylistId = trip.Id;
    stored.PlaylistRemoteId = "p1";
    stored.SongId = entry.at(P::IdMember);
    stored.EntryId = entry.at(P::EntryIdMember);
    db->Insert(stored);

    // The service address is set in the environment only while the client is constructed, then
    // removed, so no later construction in the process picks it up.
    setenv("MELODECK_SERVICE_URL", service_.BaseUrl().c_str(), 1);
    client_ = std::make_shared<EditClient>();
    unsetenv("MELODECK_SERVICE_URL");
    // The session token comes from signing in at the service directly, so edits run authenticated
    // without the client's own sign-in.
    client_->SetSessionToken(service_.SignIn().SessionToken);
  }

  // Runs one edit to its done callback; its outcome.
  bool Edit(const std::function<void(MusicService&, MusicServiceBase::DoneCallback)>& start) {
    // The outcome is shared and captured by value, so a callback that comes after Edit has
    // returned still writes to live memory. The empty optional tells "not called yet" apart from
    // false.
    auto outcome = std::make_shared<std::optional<bool>>();
    start(*client_, [outcome](bool result) { *outcome = result; });
    // Runs the main queue until the callback has fired. On a 20-second time-out the expectation
    // fails and value_or makes the edit count as failed.
    EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return outcome->has_value(); }, std::chrono::seconds(20)));
    return outcome->value_or(false);
  }

  template <typename T>
  static T Row(std::int32_t id) {
    return *LibraryDatabase::Instance()->Table<T>().Where(Col(&T::Id) == id).First();
  }
  static std::shared_ptr<Song> SongRow(const std::string& id) {
    return LibraryDatabase::Instance()->Table<Song>().Where(Col(&Song::Id) == id).First();
  }

  // Members are built in declaration order and destroyed in reverse, so client_ goes before the
  // main queue and the service.
  MelodeckTest::MusicServiceFixture service_{MelodeckTest::MusicServiceOptions::Described(kLibrary)};
  MelodeckTest::ScopedMainQueue mainQueue_;
  std::shared_ptr<EditClient> client_;
};

TEST_F(MusicServiceEditsRoundTripTest, PlaylistEditsLeaveTheSamePlaylistsOnBothSides) {
  // Each of the four successful edits below raises the service's state number by one, giving state
  // + 4 at the end.
  const std::int32_t state = service_.LibraryState();
  ASSERT_EQ(StoredPlaylists(), ServicePlaylists(service_));

  // Album First holds s1 and s2, which are appended after Trip's existing s3.
  EXPECT_TRUE(Edit([](MusicService& c, auto done) { c.AddAlbumToPlaylist(Row<Playlist>(1), Row<Album>(1), done); }));
  EXPECT_EQ(StoredPlaylists()["p1"], (std::vector<std::string>{"s3", "s1", "s2"}));
  EXPECT_EQ(StoredPlaylists(), ServicePlaylists(service_));

  auto entryOf = [](const std::string& song) {
    return *LibraryDatabase::Instance()->Table<PlaylistEntry>().Where(Col(&PlaylistEntry::SongId) == song).First();
  };
  // s1 is in only one playlist at this point, so the lookup by song finds the entry just added.
  EXPECT_TRUE(Edit([&](MusicService& c, auto done) { c.RemovePlaylistEntry(entryOf("s1"), done); }));
  EXPECT_EQ(StoredPlaylists(), ServicePlaylists(service_));

  EXPECT_TRUE(Edit([](MusicService& c, auto done) { c.CreatePlaylistFromSong(SongRow("s2"), done); }));
  EXPECT_EQ(StoredPlaylists().size(), 2u);
  EXPECT_EQ(StoredPlaylists(), ServicePlaylists(service_));

  // Removing Trip removes its entries too, leaving only the new playlist's one entry.
  EXPECT_TRUE(Edit([](MusicService& c, auto done) { c.RemovePlaylist(Row<Playlist>(1), done); }));
  EXPECT_EQ(StoredPlaylists(), ServicePlaylists(service_));
  EXPECT_EQ(LibraryDatabase::Instance()->Table<PlaylistEntry>().Count(), 1);  // the new playlist's
  EXPECT_EQ(service_.LibraryState(), state + 4);
}

TEST_F(MusicServiceEditsRoundTripTest, RemovalsAtTheServiceAndInTheDatabase) {
  auto serviceSongs = [&] {
    std::vector<std::string> ids;
    const json library = service_.Library();
    for (const json& song : library.at("songs")) ids.push_back(song.at(P::IdMember));
    return ids;
  };
  ASSERT_EQ(serviceSongs(), (std::vector<std::string>{"s1", "s2", "s3"}));

  // Counts, each under the database monitor for a moment only: the edits'
  // pool items need it.
  auto songs = [] { return LibraryDatabase::Instance()->Table<Song>().Count(); };
  // decltype of the default-constructed argument picks the table, as in rows(Artist{}).
  auto rows = [](auto table) { return LibraryDatabase::Instance()->Table<decltype(table)>().Count(); };

  // Removes s3, and with it the album Mix, which has no songs left; Album's remaining row is
  // First.
  EXPECT_TRUE(Edit([](MusicService& c, auto done) { c.RemoveArtistSongs(Row<Artist>(2), done); }));
  EXPECT_EQ(songs(), 2);
  EXPECT_EQ(rows(Artist{}), 1);  // Bob, left without songs or albums
  EXPECT_EQ(rows(Album{}), 1);

  EXPECT_TRUE(Edit([](MusicService& c, auto done) { c.RemoveSong(SongRow("s1"), done); }));
  EXPECT_EQ(songs(), 1);
  EXPECT_EQ(serviceSongs(), (std::vector<std::string>{"s2"}));

  // A song the service does not have: refused, and the row stays.
  Song stray;
  stray.Id = "s9";
  // s9 exists only in the database, never at the service.
  LibraryDatabase::Instance()->Insert(stray);
  const std::int32_t state = service_.LibraryState();
  // The refusal leaves both sides as they were: s2 and s9 remain stored, and the service's state
  // number does not move.
  EXPECT_FALSE(Edit([](MusicService& c, auto done) { c.RemoveSong(SongRow("s9"), done); }));
  EXPECT_EQ(songs(), 2);
  EXPECT_EQ(service_.LibraryState(), state);
}

}  // namespace
}  // namespace Melodeck
