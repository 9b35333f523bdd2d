// The database side of the edits: which rows a confirmed removal takes with
// it, and how the service's new playlist entries are stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/LibraryEditStore.h"
#include "tests/Melodeck/Core/LibraryFixture.h"

namespace Melodeck {
namespace {

// One column of a table, sorted.
template <typename T, typename M>
std::vector<M> Column(M T::*member) {
  auto db = LibraryDatabase::Instance();
  std::vector<M> values;
  for (const auto& row : db->Table<T>().ToList()) values.push_back((*row).*member);
  std::sort(values.begin(), values.end());
  return values;
}

class LibraryEditStoreTest : public MelodeckTest::LibraryFixture {
 protected:
  // Artists 1 to 3; album 1 of artist 1, album 2 a compilation under artist
  // 3; songs: s1, s2 (artist 1 on album 1), s3 (artist 2 on the
  // compilation), s4 (artist 1 on the compilation).
  void SetUp() override {
    LibraryFixture::SetUp();
    AddArtists({{"Ann", "A"}, {"Bob", "B"}, {"Various", "V"}});
    auto db = LibraryDatabase::Instance();
    for (const auto& [title, artist] : std::vector<std::pair<std::string, int>>{{"First", 1}, {"Mix", 3}}) {
      Album album;
      album.Title = title;
      album.ArtistId = artist;
      db->Insert(album);
    }
    AddSong("s1", 1, 1);
    AddSong("s2", 1, 1);
    AddSong("s3", 2, 2);
    AddSong("s4", 1, 2);
  }

  static void AddSong(const std::string& id, int artist, int album) {
    Song song;
    song.Id = id;
    song.ArtistId = artist;
    song.AlbumId = album;
    LibraryDatabase::Instance()->Insert(song);
  }
};

TEST_F(LibraryEditStoreTest, RemovingSongsRemovesTheAlbumsAndArtistsLeftEmpty) {
  struct Case {
    const char* Label;
    std::vector<std::string> Removed;
    std::vector<std::string> Songs;
    std::vector<std::int32_t> Albums;
    std::vector<std::int32_t> Artists;
  } cases[] = {
      // Ann keeps s4 on the compilation; album 1 is empty.
      {"one artist's album", {"s1", "s2"}, {"s3", "s4"}, {2}, {1, 2, 3}},
      // Bob is left with nothing; the compilation keeps s4.
      {"an artist on a compilation", {"s3"}, {"s1", "s2", "s4"}, {1, 2}, {1, 3}},
      // The compilation goes, and with it its album artist.
      {"a compilation", {"s3", "s4"}, {"s1", "s2"}, {1}, {1}},
      {"every song", {"s1", "s2", "s3", "s4"}, {}, {}, {}},
      {"a song that is gone already", {"s9"}, {"s1", "s2", "s3", "s4"}, {1, 2}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SetUp();
    SongList songs;
    for (const auto& id : c.Removed) {
      auto song = std::make_shared<Song>();
      song->Id = id;  // the stored row, not this copy, says where it was
      songs.push_back(song);
    }
    LibraryEditStore::DeleteSongsAndEmptiedOwners(songs);
    EXPECT_EQ(Column(&Song::Id), c.Songs) << c.Label;
    EXPECT_EQ(Column(&Album::Id), c.Albums) << c.Label;
    EXPECT_EQ(Column(&Artist::Id), c.Artists) << c.Label;
    TearDown();
  }
}

TEST_F(LibraryEditStoreTest, GroupsAndSingleRemovals) {
  auto idsOf = [](const SongList& songs) {
    std::vector<std::string> ids;
    for (const auto& song : songs) ids.push_back(song->Id);
    return ids;
  };
  EXPECT_EQ(idsOf(LibraryEditStore::SongsOfArtist(1)), (std::vector<std::string>{"s1", "s2", "s4"}));
  // An album's songs are all of them, whoever sings them.
  EXPECT_EQ(idsOf(LibraryEditStore::SongsOfAlbum(2)), (std::vector<std::string>{"s3", "s4"}));
  EXPECT_TRUE(LibraryEditStore::SongsOfGenre(5).empty());

  Song song;
  song.Id = "s3";
  LibraryEditStore::DeleteSong(song);
  EXPECT_EQ(Column(&Song::Id), (std::vector<std::string>{"s1", "s2", "s4"}));
  EXPECT_EQ(Column(&Artist::Id), (std::vector<std::int32_t>{1, 2, 3}));  // a single removal keeps the rows
}

TEST_F(LibraryEditStoreTest, ARemovedSongTakesItsOfflineCopyWithIt) {
  const auto copyOf = [](const std::string& id) {
    Song song;
    song.Id = id;
    const auto path = SongFilePath(AppState::OfflineFolder(), song);
    std::ofstream(path) << "mp3 bytes";
    return path;
  };
  const auto single = copyOf("s3");
  const auto grouped = copyOf("s1");
  const auto kept = copyOf("s2");
  Song song;
  song.Id = "s3";
  LibraryEditStore::DeleteSong(song);
  LibraryEditStore::DeleteSongsAndEmptiedOwners({LibraryDatabase::Instance()->GetByKey<Song>("s1")});
  EXPECT_FALSE(std::filesystem::exists(single));
  EXPECT_FALSE(std::filesystem::exists(grouped));
  EXPECT_TRUE(std::filesystem::exists(kept));
  std::filesystem::remove(kept);
}

TEST_F(LibraryEditStoreTest, PlaylistsAndEntries) {
  const Playlist trip = LibraryEditStore::FindOrAddPlaylist("p1", "Trip");
  EXPECT_NE(trip.Id, 0);
  EXPECT_EQ(LibraryEditStore::FindOrAddPlaylist("p1", "Other name").Id, trip.Id);
  const Playlist night = LibraryEditStore::FindOrAddPlaylist("p2", "Night");

  EXPECT_EQ(LibraryEditStore::NextEntryPosition("p1"), 0);
  LibraryEditStore::StoreEntries(trip, {{"s1", "e1"}, {"s2", "e2"}}, 0);
  LibraryEditStore::StoreEntries(night, {{"s1", "e3"}}, 0);
  EXPECT_EQ(LibraryEditStore::NextEntryPosition("p1"), 2);
  // An entry the service names again is the same row, moved; new ones follow.
  LibraryEditStore::StoreEntries(trip, {{"s2", "e2"}, {"s3", "e4"}}, 2);
  {
    auto db = LibraryDatabase::Instance();
    const auto entries = db->Table<PlaylistEntry>()
                             .Where(SQLite::Col(&PlaylistEntry::PlaylistId) == trip.Id)
                             .OrderBy(&PlaylistEntry::Position)
                             .ToList();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->EntryId, "e1");
    EXPECT_EQ(entries[1]->EntryId, "e2");
    EXPECT_EQ(entries[1]->Position, 2);
    EXPECT_EQ(entries[2]->EntryId, "e4");
    EXPECT_EQ(entries[2]->Position, 3);
    EXPECT_TRUE(entries[2]->Flag);
    EXPECT_EQ(entries[2]->PlaylistRemoteId, "p1");
  }

  // Removing a playlist takes its entries, not another playlist's.
  LibraryEditStore::DeletePlaylist(trip);
  auto db = LibraryDatabase::Instance();
  EXPECT_EQ(Column(&Playlist::Id), (std::vector<std::int32_t>{night.Id}));
  const auto left = db->Table<PlaylistEntry>().ToList();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->EntryId, "e3");
  LibraryEditStore::DeleteEntry(*left[0]);
  EXPECT_EQ(db->Table<PlaylistEntry>().Count(), 0);
}

// Additions to one playlist from several threads at once (two pop-ups, or one
// while a refresh writes): each takes the positions after the last one
// stored, none shares a position with another.
TEST_F(LibraryEditStoreTest, SimultaneousAdditionsTakeDistinctPositions) {
  const Playlist trip = LibraryEditStore::FindOrAddPlaylist("p1", "Trip");
  constexpr int kThreads = 4;
  constexpr int kAdditions = 40;
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&trip, thread] {
        for (int addition = 0; addition < kAdditions; ++addition) {
          const std::string entry = "e" + std::to_string(thread) + "." + std::to_string(addition);
          LibraryEditStore::AppendEntries(trip, {{"s1", entry + "a"}, {"s2", entry + "b"}});
        }
      });
    }
  }
  std::vector<std::int32_t> expected(kThreads * kAdditions * 2);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(Column(&PlaylistEntry::Position), expected);
}

}  // namespace
}  // namespace Melodeck
