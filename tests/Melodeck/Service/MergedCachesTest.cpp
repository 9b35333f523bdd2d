// The list caches after import batches: a rebuild merges what the batches
// reported instead of reading the tables, and must give exactly what a fresh
// read gives, whatever the batches did; anything written besides them makes
// the rebuild read the tables again.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/ImportBatch.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/Melodeck/Service/LibrarySyncFixture.h"

namespace Melodeck {
namespace {

namespace P = Protocol;
using nlohmann::json;

json SongObject(const std::string& id, const std::string& title, const std::string& artist,
                const std::string& album, const std::string& genre, const std::string& art = "//art/a=s") {
  return json{{P::IdMember, id},         {P::TitleMember, title}, {P::ArtistMember, artist},
              {P::ArtistKeyMember, artist}, {P::AlbumMember, album}, {P::GenreMember, genre},
              {P::ArtUrlMember, art}};
}

json Page(json songs) { return json{{P::ItemsMember, std::move(songs)}}; }

void Import(const json& page) {
  MusicService::ParsePage(page.dump());
  AppState::RebuildCaches(false);
}

// Everything the four caches show, in list order, section by section.
std::vector<std::string> Contents() {
  std::vector<std::string> lines;
  for (const auto& song : AppState::AllSongs()) {
    lines.push_back("song " + song->Id + " " + song->Title + " " + std::to_string(song->ArtistId) + "/" +
                    std::to_string(song->AlbumId) + "/" + std::to_string(song->GenreId));
  }
  for (const auto& group : AppState::SongSections()) {
    for (const auto& song : group.Members) lines.push_back("song section " + group.Key + " " + song->Id);
  }
  for (const auto& group : AppState::ArtistSections()) {
    for (const auto& artist : group.Members) lines.push_back("artist " + group.Key + " " + artist->Name);
  }
  for (const auto& group : AppState::AlbumSections()) {
    for (const auto& album : group.Members) {
      lines.push_back("album " + group.Key + " " + album->Title + " " + std::to_string(album->ArtistId) + " " +
                      album->ArtUrl);
    }
  }
  for (const auto& group : AppState::GenreSections()) {
    for (const auto& genre : group.Members) lines.push_back("genre " + group.Key + " " + genre->Name);
  }
  return lines;
}

// A write no batch reports: the next rebuild has to read every table.
void UnreportedWrite() {
  auto database = LibraryDatabase::Instance();
  database->Execute("INSERT INTO \"Playlist\" (\"Name\") VALUES ('aside')");
  database->Execute("DELETE FROM \"Playlist\" WHERE \"Name\" = 'aside'");
}

std::vector<std::string> FreshContents() {
  UnreportedWrite();
  AppState::RebuildCaches(false);
  return Contents();
}

std::string SongLine(const Song& song) {
  return "song " + song.Id + " " + song.Title + " " + song.SectionKey + " " + std::to_string(song.ArtistId) + "/" +
         std::to_string(song.AlbumId) + "/" + std::to_string(song.GenreId);
}
std::string ArtistLine(const Artist& artist) {
  return "artist " + std::to_string(artist.Id) + " " + artist.Name + " " + artist.SectionKey;
}
std::string AlbumLine(const Album& album) {
  return "album " + std::to_string(album.Id) + " " + album.Title + " " + album.SectionKey + " " +
         std::to_string(album.ArtistId) + " " + album.ArtUrl;
}
std::string GenreLine(const Genre& genre) {
  return "genre " + std::to_string(genre.Id) + " " + genre.Name + " " + genre.SectionKey;
}

template <typename Record>
void AddByRowId(std::vector<std::string>& lines, std::vector<std::shared_ptr<Record>> rows,
                std::string (*line)(const Record&)) {
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
  for (const auto& row : rows) lines.push_back(line(*row));
}

template <typename Record>
std::vector<std::shared_ptr<Record>> Members(const GroupList<Record>& groups) {
  std::vector<std::shared_ptr<Record>> rows;
  for (const auto& group : groups) rows.insert(rows.end(), group.Members.begin(), group.Members.end());
  return rows;
}

// What the tables hold, read with SQL and none of the caches' code: the songs
// in list order (titles in byte order, equal titles by identifier), then the
// artists and albums that have a name and every genre, by row identifier.
std::vector<std::string> TableRows() {
  auto database = LibraryDatabase::Instance();
  std::vector<std::string> lines;
  for (const auto& song : database->Query<Song>("SELECT * FROM \"Song\" ORDER BY \"Title\", \"Id\"")) {
    lines.push_back(SongLine(*song));
  }
  AddByRowId(lines, database->Query<Artist>("SELECT * FROM \"Artist\" WHERE \"Name\" <> ''"), ArtistLine);
  AddByRowId(lines, database->Query<Album>("SELECT * FROM \"Album\" WHERE \"Title\" <> ''"), AlbumLine);
  AddByRowId(lines, database->Query<Genre>("SELECT * FROM \"Genre\""), GenreLine);
  return lines;
}

// The same from the caches: every row each one holds, in the same order.
std::vector<std::string> CachedRows() {
  std::vector<std::string> lines;
  for (const auto& song : AppState::AllSongs()) lines.push_back(SongLine(*song));
  AddByRowId(lines, Members(*AppState::ArtistSections()), ArtistLine);
  AddByRowId(lines, Members(*AppState::AlbumSections()), AlbumLine);
  AddByRowId(lines, Members(*AppState::GenreSections()), GenreLine);
  return lines;
}

// The caches hold what the tables hold, and show it as a rebuild that reads
// every table does. (The merged contents are taken before that rebuild.)
void ExpectCachesShowTheTables() {
  EXPECT_EQ(CachedRows(), TableRows());
  const std::vector<std::string> merged = Contents();
  EXPECT_EQ(merged, FreshContents());
}

std::shared_ptr<Song> CachedSong(const std::string& id) {
  for (const auto& song : AppState::AllSongs()) {
    if (song->Id == id) return song;
  }
  return nullptr;
}

std::shared_ptr<Song> NewSong(const std::string& id, const std::string& title) {
  auto song = std::make_shared<Song>();
  song->Id = id;
  song->Title = title;
  song->SectionKey = AppState::SectionKeyOf(title);
  return song;
}

class MergedCachesTest : public MelodeckTest::LibrarySyncFixture {
 protected:
  // A first import of 250 songs in batches of 101, with equal titles,
  // artists and albums without names, several albums of one title.
  void FirstImport() {
    json songs = json::array();
    for (int i = 0; i < 250; ++i) {
      const std::string n = std::to_string(i);
      const std::string artist = i % 50 == 7 ? "" : "Artist " + std::to_string(i % 13);
      const std::string album = i % 3 == 0 ? "Greatest" : "Album " + std::to_string(i % 17);
      songs.push_back(SongObject("s" + n, i % 4 == 0 ? "Same Title" : "Title " + std::to_string(i * 7919 % 250),
                                 artist, album, i % 9 == 0 ? "" : "Genre " + std::to_string(i % 5)));
    }
    Import(Page(songs));
  }
};

TEST_F(MergedCachesTest, MergedRebuildsShowWhatAFreshReadShows) {
  ASSERT_FALSE(AppSettings::DownloadFlag());
  FirstImport();
  const std::vector<std::string> afterFirst = Contents();
  EXPECT_EQ(AppState::AllSongs()->size(), 250u);
  EXPECT_EQ(CachedRows(), TableRows());
  EXPECT_EQ(afterFirst, FreshContents());

  const std::shared_ptr<Song> untouched = CachedSong("s1");
  ASSERT_NE(untouched, nullptr);
  // Songs moved to new and old artists, albums and genres, retitled (so they
  // change places), one reported twice, an album's art changed, new songs.
  Import(Page(json::array({
      SongObject("s2", "Zzz Moved", "Artist New", "Album 2", "Genre 1"),
      SongObject("s3", "Aaa Retitled", "Artist 3", "Greatest", "Genre New"),
      SongObject("s4", "Same Title", "Artist 4", "Album 4", "Genre 4", "//art/changed=s"),
      SongObject("s5", "First Version", "Artist 5", "Album 5", "Genre 0"),
      SongObject("s5", "Second Version", "Artist 6", "Album 6", "Genre 0"),
      SongObject("n1", "Same Title", "", "", ""),
      SongObject("n2", "New Song", "Artist 1", "Greatest", "Genre 2"),
  })));
  EXPECT_EQ(CachedSong("s1"), untouched) << "an unchanged song keeps its object: the rebuild merged";
  EXPECT_EQ(CachedSong("s5")->Title, "Second Version");
  EXPECT_EQ(AppState::AllSongs()->size(), 252u);
  ExpectCachesShowTheTables();
}

// What may happen between two rebuilds besides reported batches; after each,
// the caches show the tables as a fresh read does.
struct OtherWrite {
  const char* name;
  std::function<void()> between;
  bool songKept;  // whether song "x" is in the table afterwards
};

class OtherWritesTest : public MergedCachesTest, public testing::WithParamInterface<OtherWrite> {};

TEST_P(OtherWritesTest, MakeTheRebuildReadTheTables) {
  FirstImport();
  GetParam().between();
  AppState::RebuildCaches(false);
  EXPECT_EQ(CachedSong("x") != nullptr, GetParam().songKept);
  ExpectCachesShowTheTables();
}

INSTANTIATE_TEST_SUITE_P(
    MergedCaches, OtherWritesTest,
    testing::Values(OtherWrite{"RowDeletedOutsideABatch",
                               [] {
                                 LibraryDatabase::Instance()->Execute("DELETE FROM \"Song\" WHERE \"Id\" = 's1'");
                                 Import(Page(json::array({SongObject("x", "X", "Artist 1", "Greatest", "Genre 1")})));
                               },
                               true},
                    OtherWrite{"BatchRolledBack",
                               [] {
                                 ImportBatch batch;
                                 auto song = NewSong("x", "X");
                                 batch.Database().Insert(song);
                                 batch.Writes().Songs.Add(song, true);
                               },
                               false},
                    OtherWrite{"BatchInsideATransactionThatCommits",
                               [] {
                                 auto database = LibraryDatabase::Instance();
                                 database->RunInTransaction([] {
                                   ImportBatch batch;
                                   auto song = NewSong("x", "X");
                                   batch.Database().Insert(song);
                                   batch.Writes().Songs.Add(song, true);
                                   batch.Commit();
                                 });
                               },
                               true},
                    OtherWrite{"BatchInsideABatch",
                               [] {
                                 ImportBatch outer;
                                 {
                                   ImportBatch inner;
                                   auto song = NewSong("x", "X");
                                   inner.Database().Insert(song);
                                   inner.Writes().Songs.Add(song, true);
                                   inner.Commit();
                                 }
                                 outer.Commit();
                               },
                               true},
                    OtherWrite{"BatchInsideATransactionThatRollsBack",
                               [] {
                                 auto database = LibraryDatabase::Instance();
                                 database->BeginTransaction();
                                 {
                                   ImportBatch batch;
                                   auto song = NewSong("x", "X");
                                   batch.Database().Insert(song);
                                   batch.Writes().Songs.Add(song, true);
                                   batch.Commit();
                                 }
                                 database->Rollback();
                               },
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// Import batches on one thread, rebuilds and unreported writes on others:
// every rebuild either merges a whole chain of reports or reads the tables,
// so the caches end as a fresh read shows them.
TEST_F(MergedCachesTest, RebuildsRacingImportsEndLikeAFreshRead) {
  FirstImport();
  std::atomic<bool> importing{true};
  std::thread importer([&] {
    for (int page = 0; page < 20; ++page) {
      json songs = json::array();
      for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(page * 30 + i);
        songs.push_back(SongObject(i % 5 == 0 ? "s" + std::to_string(i) : "p" + n, "Title " + n,
                                   "Artist " + std::to_string(i % 7), "Album " + std::to_string(page), "Genre 1"));
      }
      Import(Page(songs));
    }
    importing = false;
  });
  std::thread rebuilder([&] {
    while (importing) {
      AppState::RebuildSongs(false);
      AppState::RebuildAlbums(false);
    }
  });
  std::thread writer([&] {
    for (int round = 0; importing && round < 50; ++round) UnreportedWrite();
  });
  importer.join();
  rebuilder.join();
  writer.join();
  AppState::RebuildCaches(false);
  ExpectCachesShowTheTables();
}

}  // namespace
}  // namespace Melodeck
