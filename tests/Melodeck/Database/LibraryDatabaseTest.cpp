/*
 * Tests LibraryDatabase. Opening a file creates six tables and their indexes with exactly the
 * listed SQL. Rows survive a reopen, but the IsCached flag is cleared. An older Song table gains
 * the missing columns and keeps its rows. CopyStream copies in 8192-byte blocks and throws on a
 * failed target. Each fixture test gets its own temporary root and a database path inside it.
 */
#include "Melodeck/Database/LibraryDatabase.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Records/Song.h"
#include "tests/support/TempAppRoot.h"

namespace {

using Melodeck::LibraryDatabase;
using Melodeck::Song;

class LibraryDatabaseTest : public ::testing::Test {
 protected:
  MelodeckTest::TempAppRoot root_;
  // Declared after root_, so root_ is built first; the initializer depends on that order.
  std::string path_ = (root_.Path() / "library.db").string();
};

TEST_F(LibraryDatabaseTest, CreatesTheSixTablesAndTheImportIndexes) {
  LibraryDatabase db(path_);
  // This is the exact SQL text SQLite keeps in sqlite_master, so any change to column order, types
  // or index definitions fails here.
  const std::pair<const char*, const char*> expected[] = {
      {"Song",
       "CREATE TABLE \"Song\"(\n\"Id\" varchar(140) PRIMARY KEY NOT NULL ,\n\"Title\" varchar(140) ,\n"
       "\"ArtistId\" integer ,\n\"AlbumId\" integer ,\n\"GenreId\" integer ,\n\"Track\" integer ,\n"
       "\"DurationMs\" integer ,\n\"ExtraInt1\" integer ,\n\"ExtraInt2\" integer ,\n\"ExtraInt3\" integer ,\n"
       "\"SectionKey\" varchar(140) ,\n\"AlbumName\" varchar(140) ,\n\"ArtistName\" varchar(140) ,\n"
       "\"IsDownloaded\" integer ,\n\"IsCached\" integer ,\n\"AvailableOffline\" integer )"},
      {"Artist",
       "CREATE TABLE \"Artist\"(\n\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL ,\n\"Name\" varchar(140) ,\n"
       "\"NameKey\" varchar(140) ,\n\"SectionKey\" varchar(140) ,\n\"AvailableOffline\" integer )"},
      {"Album",
       "CREATE TABLE \"Album\"(\n\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL ,\n\"ArtistId\" integer ,\n"
       "\"ArtUrl\" varchar(140) ,\n\"ArtistName\" varchar(140) ,\n\"AvailableOffline\" integer ,\n"
       "\"Title\" varchar(140) ,\n\"SectionKey\" varchar(140) )"},
      {"Genre",
       "CREATE TABLE \"Genre\"(\n\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL ,\n\"Name\" varchar(140) ,\n"
       "\"SectionKey\" varchar(140) ,\n\"AvailableOffline\" integer )"},
      {"Playlist",
       "CREATE TABLE \"Playlist\"(\n\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL ,\n\"RemoteId\" varchar(140) ,\n"
       "\"Name\" varchar(140) ,\n\"SourceFlag\" integer ,\n\"AvailableOffline\" integer )"},
      {"PlaylistEntry",
       "CREATE TABLE \"PlaylistEntry\"(\n\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL ,\n\"PlaylistId\" integer ,\n"
       "\"PlaylistRemoteId\" varchar(140) ,\n\"SongId\" varchar(140) ,\n\"Flag\" integer ,\n\"Position\" integer ,\n"
       "\"EntryId\" varchar(140) )"},
      {"Song_ArtistId", "CREATE INDEX \"Song_ArtistId\" ON \"Song\"(\"ArtistId\")"},
      {"Song_AlbumId", "CREATE INDEX \"Song_AlbumId\" ON \"Song\"(\"AlbumId\")"},
      {"Song_GenreId", "CREATE INDEX \"Song_GenreId\" ON \"Song\"(\"GenreId\")"},
      {"Song_IsCached_Set",
       "CREATE INDEX \"Song_IsCached_Set\" ON \"Song\"(\"IsCached\") WHERE \"IsCached\" != 0"},
      {"Artist_NameKey", "CREATE INDEX \"Artist_NameKey\" ON \"Artist\"(\"NameKey\")"},
      {"Album_Title", "CREATE INDEX \"Album_Title\" ON \"Album\"(\"Title\")"},
      {"Album_Title_ArtistId", "CREATE INDEX \"Album_Title_ArtistId\" ON \"Album\"(\"Title\", \"ArtistId\")"},
      {"Genre_Name", "CREATE INDEX \"Genre_Name\" ON \"Genre\"(\"Name\")"},
      {"Playlist_RemoteId", "CREATE INDEX \"Playlist_RemoteId\" ON \"Playlist\"(\"RemoteId\")"},
      {"PlaylistEntry_PlaylistId", "CREATE INDEX \"PlaylistEntry_PlaylistId\" ON \"PlaylistEntry\"(\"PlaylistId\")"},
  };
  for (const auto& [name, sql] : expected) {
    // The name is bound to the ? parameter.
    EXPECT_EQ(db.ExecuteScalar<std::string>("SELECT sql FROM sqlite_master WHERE name = ?", name), sql) << name;
  }
  // Leaving out SQLite's internal sqlite_ objects, the count must equal the 16 listed, so no extra
  // table or index exists.
  EXPECT_EQ(db.ExecuteScalar<std::int32_t>("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'index') AND "
                                           "name NOT LIKE 'sqlite_%'"),
            static_cast<std::int32_t>(std::size(expected)));
  // Only the six tables are reported, not the indexes.
  EXPECT_EQ(db.CreatedTables().size(), 6u);
}

TEST_F(LibraryDatabaseTest, ReopeningKeepsRowsButNoCachedFlag) {
  {
    LibraryDatabase db(path_);
    Song song;
    song.Id = "s1";
    // Non-ASCII characters and double quotes check that text round-trips unchanged.
    song.Title = "Tëst \"one\"";
    song.IsCached = true;
    song.IsDownloaded = true;
    db.Insert(song);
    Melodeck::Artist artist;
    artist.Name = "A";
    db.Insert(artist);
  }
  LibraryDatabase db(path_);
  auto song = db.GetByKey<Song>("s1");
  EXPECT_EQ(song->Title, "Tëst \"one\"");
  // IsCached was stored as true but reads false after reopening, while IsDownloaded is kept.
  EXPECT_FALSE(song->IsCached);
  EXPECT_TRUE(song->IsDownloaded);
  EXPECT_EQ(db.Table<Melodeck::Artist>().Count(), 1);
}

TEST_F(LibraryDatabaseTest, AnOlderSongTableGainsTheMissingColumnsWithRowsKept) {
  {
    // Builds a four-column Song table and a row with IsCached 1 directly, without LibraryDatabase.
    SQLite::SQLiteConnection old(path_);
    old.Execute("CREATE TABLE \"Song\"(\n\"Id\" varchar(140) PRIMARY KEY NOT NULL ,\n\"Title\" varchar(140) ,\n"
                "\"ArtistId\" integer ,\n\"IsCached\" integer )");
    old.Execute("INSERT INTO \"Song\" VALUES ('old', 'Kept', 4, 1)");
  }
  LibraryDatabase db(path_);
  auto song = db.GetByKey<Song>("old");
  EXPECT_EQ(song->Title, "Kept");
  EXPECT_EQ(song->ArtistId, 4);
  // Columns added for an old row read as empty text or false.
  EXPECT_EQ(song->AlbumName, "");
  EXPECT_FALSE(song->AvailableOffline);
  // The cached flag is cleared for migrated rows as well.
  EXPECT_FALSE(song->IsCached);
  // The partial index on IsCached is created on the migrated table too.
  EXPECT_EQ(db.ExecuteScalar<std::int32_t>("SELECT count(*) FROM sqlite_master WHERE name = 'Song_IsCached_Set'"), 1);
  song->AvailableOffline = true;
  // Update returns the number of rows changed, so 1 also shows that the added column can be
  // written.
  EXPECT_EQ(db.Update(song), 1);
  EXPECT_TRUE(db.GetByKey<Song>("old")->AvailableOffline);
}

// Counts the writes a stream receives.
class CountingBuffer : public std::stringbuf {
 public:
  // The size of each xsputn call, in order.
  std::vector<std::streamsize> writes;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    writes.push_back(n);
    return std::stringbuf::xsputn(s, n);
  }
};

TEST(LibraryDatabaseCopyStream, CopiesInBlocksOf8192Bytes) {
  // An empty input must write nothing; 8193 bytes must arrive as one full 8192-byte block and then
  // 1 byte.
  for (std::size_t size : {std::size_t{0}, std::size_t{8193}}) {
    std::string data(size, 'x');
    // i * 7 gives varied bytes, including a zero at the start, so a lost or misplaced byte would
    // show in the comparison.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7);
    std::istringstream source(data);
    CountingBuffer buffer;
    std::ostream target(&buffer);
    LibraryDatabase::CopyStream(source, target);
    EXPECT_EQ(buffer.str(), data);
    if (size == 0) {
      EXPECT_TRUE(buffer.writes.empty());
    } else {
      EXPECT_EQ(buffer.writes, (std::vector<std::streamsize>{8192, 1}));
    }
  }
  std::istringstream source("abc");
  // An ostream built on a null buffer starts with badbit set; CopyStream must report this as
  // std::ios_base::failure.
  std::ostream broken(nullptr);
  EXPECT_THROW(LibraryDatabase::CopyStream(source, broken), std::ios_base::failure);
}

}  // namespace
