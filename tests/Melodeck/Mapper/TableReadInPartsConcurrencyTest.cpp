// Reads in parts from several threads at once, each on its own connection
// to one file, while the records of earlier reads are dropped (run under
// TSan): the parts share only the mapping's columns and the text pool.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Records/Song.h"
#include "Melodeck/Mapper/TableQuery.h"
#include "tests/support/TempAppRoot.h"

namespace {

using Melodeck::Song;

TEST(TableReadInPartsConcurrencyTest, PartsOfSeveralReadsRunSideBySide) {
  MelodeckTest::TempAppRoot root;
  const std::string path = (root.Path() / "songs.db").string();
  constexpr int kSongs = 3'000;
  {
    SQLite::SQLiteConnection db(path);
    db.CreateTable<Song>();
    db.BeginTransaction();
    for (int i = 0; i < kSongs; ++i) {
      Song song;
      song.Id = "S" + std::to_string(i);
      song.Title = "Title " + std::to_string(i);
      song.SectionKey = std::string(1, static_cast<char>('A' + i % 26));
      song.AlbumName = "Album " + std::to_string(i / 12);
      song.ArtistName = "Artist " + std::to_string(i / 120);
      db.Insert(song);
    }
    db.Commit();
  }
  std::vector<std::jthread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&path] {
      SQLite::SQLiteConnection db(path);
      for (int round = 0; round < 3; ++round) {
        const auto songs = SQLite::TableReadInParts::Read<Song>(db, db.GetMapping<Song>(), 4, 500);
        ASSERT_EQ(songs.size(), static_cast<std::size_t>(kSongs));
        for (int i = 0; i < kSongs; i += 97) {
          EXPECT_EQ(songs[i]->Id, "S" + std::to_string(i));
          EXPECT_EQ(songs[i]->AlbumName, "Album " + std::to_string(i / 12));
          EXPECT_EQ(songs[i]->SectionKey, std::string(1, static_cast<char>('A' + i % 26)));
        }
      }
    });
  }
}

}  // namespace
