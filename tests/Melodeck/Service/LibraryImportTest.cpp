// Importing library pages and playlists into the database: the JSON rules of
// a song object, how songs link to artists, albums and genres, the batches
// and cache rebuilds, and replies that are not what the protocol says.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/LibraryImport.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/Melodeck/Service/LibrarySyncFixture.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/LogCapture.h"

namespace Melodeck {
namespace {

namespace P = Protocol;
using MelodeckTest::Rows;
using MelodeckTest::SongById;
using nlohmann::json;

// A library page's members: list id, update point 7, and the songs under the items member.
json Page(json songs) { return json{{P::ListIdMember, "songs"}, {P::UpdatePointMember, 7}, {P::ItemsMember, songs}}; }

// The artist name doubles as the artist key, so songs given the same artist link to one artist
// row. Each title starts with "Title ", which puts every song in section T.
json SongObject(const std::string& id, const std::string& artist, const std::string& album) {
  return json{{P::IdMember, id},         {P::TitleMember, "Title " + id}, {P::ArtistMember, artist},
              {P::ArtistKeyMember, artist}, {P::AlbumMember, album},        {P::GenreMember, "Pop"}};
}

// Every song shares artist "Artist", album "Album" and genre Pop, so a page of them adds exactly
// one row of each. Songs(3, 5) gives s5, s6 and s7.
json Songs(int count, int first = 1) {
  json songs = json::array();
  for (int i = first; i < first + count; ++i) songs.push_back(SongObject("s" + std::to_string(i), "Artist", "Album"));
  return songs;
}

std::shared_ptr<Artist> ArtistById(std::int32_t id) { return LibraryDatabase::Instance()->GetByKey<Artist>(id); }
std::shared_ptr<Album> AlbumById(std::int32_t id) { return LibraryDatabase::Instance()->GetByKey<Album>(id); }

class LibraryImportTest : public MelodeckTest::LibrarySyncFixture {};

// One song object at a time into an empty library: where each member goes.
struct SongRuleCase {
  const char* name;
  json song;
  std::string title, sectionKey, artistName, albumTitle, albumArtistName, genre;
  // The defaults after genre let short cases stop there: duration and track read as 0, and the
  // album artist row takes the album artist name.
  std::int32_t durationMs = 0;
  // The album artist's row, when it is another than the one named: found by
  // its key, it keeps the name it was made with.
  std::string albumArtistRow = albumArtistName;
  std::int32_t track = 0;
};

// GoogleTest prints parameters through this, so failures and case listings show the case's name.
std::ostream& operator<<(std::ostream& out, const SongRuleCase& c) { return out << c.name; }

// Trace of the first case: title and names are trimmed, the no-break space included, giving
// "night" under "N". The album's ArtistName keeps " Zoë" untrimmed, but the key "zoe" finds the
// row made from the trimmed artist key " zoe ", named "Zoë". In the third case the missing album
// takes the artist's name, and its row links to Ann even though its ArtistName is "Various".
std::vector<SongRuleCase> SongRuleCases() {
  return {
      {"trimmed texts, untrimmed album artist",
       {{"id", "a"}, {"title", "  night\u00a0"}, {"artist", " Zoë "}, {"artist_key", " zoe "}, {"album", " Home "},
        {"album_artist", " Zoë"}, {"album_artist_key", "zoe"}, {"genre", " Pop "}, {"duration_ms", 215000},
        {"track", 7}},
       "night", "N", "Zoë", "Home", " Zoë", "Pop", 215000, "Zoë", 7},
      {"no album artist: the artist's", {{"id", "b"}, {"title", "t"}, {"artist", "Ann"}, {"artist_key", "ann"}, {"album", "X"}},
       "t", "T", "Ann", "X", "Ann", "", 0},
      {"no album title: the artist name",
       {{"id", "c"}, {"title", "t"}, {"artist", "Ann"}, {"artist_key", "ann"}, {"album_artist", "Various"},
        {"album_artist_key", "various"}},
       "t", "T", "Ann", "Ann", "Various", "", 0, "Ann"},
      {"missing title: placeholder", {{"id", "d"}, {"artist", "Ann"}}, std::string(ServiceTexts::PlaceholderTitle),
       AppState::SectionKeyOf(ServiceTexts::PlaceholderTitle), "Ann", "Ann", "Ann", "", 0},
      {"blank title: placeholder", {{"id", "e"}, {"title", " \t"}}, std::string(ServiceTexts::PlaceholderTitle),
       AppState::SectionKeyOf(ServiceTexts::PlaceholderTitle), "", "", "", "", 0},
      {"null members read as absent",
       {{"id", "f"}, {"title", nullptr}, {"artist", "Ann"}, {"genre", nullptr}, {"duration_ms", nullptr},
        {"track", nullptr}, {"album_artist", nullptr}},
       std::string(ServiceTexts::PlaceholderTitle), AppState::SectionKeyOf(ServiceTexts::PlaceholderTitle), "Ann",
       "Ann", "Ann", "", 0},
      {"digit title", {{"id", "g"}, {"title", "99 Luftballons"}}, "99 Luftballons",
       std::string(AppState::NonLetterSectionKey), "", "", "", "", 0},
  };
}

class SongObjectRules : public MelodeckTest::LibrarySyncFixture, public testing::WithParamInterface<SongRuleCase> {};

TEST_P(SongObjectRules, EachMemberGoesWhereItBelongs) {
  const SongRuleCase& c = GetParam();
  LibraryImport page(Page(json::array({c.song})));
  EXPECT_TRUE(page.HasNewSongs);
  const auto song = SongById(c.song["id"].get<std::string>());
  ASSERT_TRUE(song);
  EXPECT_EQ(song->Title, c.title);
  EXPECT_EQ(song->SectionKey, c.sectionKey);
  EXPECT_EQ(song->ArtistName, c.artistName);
  EXPECT_EQ(song->AlbumName, c.albumTitle);
  EXPECT_EQ(song->DurationMs, c.durationMs);
  EXPECT_EQ(song->Track, c.track);
  EXPECT_EQ(ArtistById(song->ArtistId)->Name, c.artistName);
  const auto album = AlbumById(song->AlbumId);
  EXPECT_EQ(album->Title, c.albumTitle);
  EXPECT_EQ(album->ArtistName, c.albumArtistName);
  EXPECT_EQ(ArtistById(album->ArtistId)->Name, c.albumArtistRow);
  // An absent genre makes no Genre row at all and leaves the song's GenreId at 0.
  if (c.genre.empty()) {
    EXPECT_EQ(song->GenreId, 0);
    EXPECT_TRUE(Rows<Genre>() == 0);
  } else {
    EXPECT_EQ(LibraryDatabase::Instance()->GetByKey<Genre>(song->GenreId)->Name, c.genre);
  }
}

INSTANTIATE_TEST_SUITE_P(LibraryImport, SongObjectRules, testing::ValuesIn(SongRuleCases()));

// A member named twice: the last one counts, for the title's section key too.
TEST_F(LibraryImportTest, TheLastOfRepeatedTitlesCounts) {
  (void)MusicService::ParsePage(R"({"items": [)"
                                R"({"id": "a", "title": "apple", "title": " zebra"},)"
                                R"({"id": "b", "title": "apple", "title": null},)"
                                R"({"id": "c", "title": null, "title": "cherry"},)"
                                R"({"id": "d", "title": "apple", "title": 5, "title": "date"}]})");
  const std::string placeholder(ServiceTexts::PlaceholderTitle);
  // Only the last occurrence of a member is read, and it alone is type-checked. For d, the number
  // 5 in the middle does not fail the page, unlike the number title among the malformed cases. For
  // b, the final null gives the placeholder. For a, " zebra" is trimmed and decides the section,
  // Z, rather than apple's A.
  const std::vector<std::vector<std::string>> expected{
      {"a", "zebra", "Z"}, {"b", placeholder, AppState::SectionKeyOf(placeholder)}, {"c", "cherry", "C"}, {"d", "date", "D"}};
  for (const auto& song : expected) {
    const auto row = SongById(song[0]);
    ASSERT_TRUE(row) << song[0];
    EXPECT_EQ(row->Title, song[1]) << song[0];
    EXPECT_EQ(row->SectionKey, song[2]) << song[0];
  }
}

// Albums are keyed by title together with album artist: Ann's and Bob's "Greatest Hits" are two
// rows, while songs 1 and 3 share one.
TEST_F(LibraryImportTest, AlbumsAreToldApartByAlbumArtist) {
  json songs = json::array({SongObject("1", "Ann", "Greatest Hits"), SongObject("2", "Bob", "Greatest Hits"),
                            SongObject("3", "Ann", "Greatest Hits")});
  songs[0][P::ArtUrlMember] = "http://a/art=s";
  songs[2][P::ArtUrlMember] = "http://a/newer=s";
  LibraryImport page(Page(songs));
  const auto albums = LibraryDatabase::Instance()->Table<Album>().ToList();
  ASSERT_EQ(albums.size(), 2u);
  EXPECT_EQ(SongById("1")->AlbumId, SongById("3")->AlbumId);
  EXPECT_NE(SongById("1")->AlbumId, SongById("2")->AlbumId);
  // The art address follows the album's latest song.
  EXPECT_EQ(AlbumById(SongById("1")->AlbumId)->ArtUrl, "http://a/newer=s");
  // One row per distinct artist key, however many songs name it.
  EXPECT_EQ(Rows<Artist>(), 2u);
}

TEST_F(LibraryImportTest, ReimportUpdatesMovesAndKeepsOfflineFlags) {
  LibraryImport first(Page(json::array({SongObject("1", "Ann", "A"), SongObject("2", "Ann", "A")})));
  {
    auto database = LibraryDatabase::Instance();
    // The flags are set straight in the table so that the reimports below must carry them over
    // rather than reset them.
    database->Execute("UPDATE \"Song\" SET \"IsDownloaded\" = 1, \"AvailableOffline\" = 1");
  }
  json unchanged = SongObject("1", "Ann", "A");
  unchanged[P::TitleMember] = "Renamed";
  LibraryImport same(Page(json::array({unchanged})));
  // HasNewSongs reports only changes to the lists, such as new rows or moves; a changed title
  // alone leaves it false.
  EXPECT_FALSE(same.HasNewSongs) << "a changed title is no new row";
  EXPECT_EQ(SongById("1")->Title, "Renamed");

  LibraryImport moved(Page(json::array({SongObject("2", "Bob", "B")})));
  EXPECT_TRUE(moved.HasNewSongs) << "a moved song changes the lists";
  const auto song = SongById("2");
  EXPECT_EQ(ArtistById(song->ArtistId)->Name, "Bob");
  EXPECT_EQ(AlbumById(song->AlbumId)->Title, "B");
  // Both songs name Pop, so the moved song still points at the one genre row.
  EXPECT_EQ(song->GenreId, SongById("1")->GenreId);
  for (const auto& id : {"1", "2"}) {
    EXPECT_TRUE(SongById(id)->IsDownloaded.load());
    EXPECT_TRUE(SongById(id)->AvailableOffline.load());
  }
  EXPECT_EQ(Rows<Song>(), 2u);
}

// A song without an id is dropped with a log line, and the rest of the page still imports.
TEST_F(LibraryImportTest, SongWithoutIdentifierIsSkippedWithALogLine) {
  MelodeckTest::LogCapture log;
  LibraryImport page(Page(json::array({json{{P::TitleMember, "Lost"}}, SongObject("1", "Ann", "A")})));
  EXPECT_EQ(Rows<Song>(), 1u);
  EXPECT_TRUE(log.Contains(ServiceTexts::LogSongWithoutId));
}

// UpdatePoint is the JSON text of the member, so 17 gives "17" and "x" gives the quoted "\"x\"".
// The second page, with an items array and a null continuation read as an empty NextToken, sets
// the download flag; the first, with no items, does not.
TEST_F(LibraryImportTest, PageMembers) {
  LibraryImport page(json{{P::UpdatePointMember, 17}, {P::ContinuationMember, "abc"}});
  EXPECT_EQ(page.NextToken, "abc");
  EXPECT_EQ(page.UpdatePoint, "17");
  EXPECT_FALSE(AppSettings::DownloadFlag()) << "a page without songs imports nothing";
  EXPECT_FALSE(AppSettings::UpdatePoint()) << "the refresh stores the update point at its end";

  LibraryImport last(json{{P::UpdatePointMember, "x"}, {P::ItemsMember, json::array()}, {P::ContinuationMember, nullptr}});
  EXPECT_EQ(last.NextToken, "");
  EXPECT_EQ(last.UpdatePoint, "\"x\"");
  EXPECT_TRUE(AppSettings::DownloadFlag());

  // The deepest nesting a reply may have (the page object is one level).
  const std::string deepest = std::string(kMaxReplyDepth - 1, '[') + std::string(kMaxReplyDepth - 1, ']');
  EXPECT_EQ(MusicService::ParsePage("{\"update_point\": " + deepest + "}").UpdatePoint, deepest);
}

// Replies that end the page: the batches already committed stay.
struct MalformedPageCase {
  const char* name;
  std::string reply;
  // Song rows left once the reply has failed.
  std::size_t songsKept;
};

std::ostream& operator<<(std::ostream& out, const MalformedPageCase& c) { return out << c.name; }

// Pages import in batches of 101 songs. Element 120 lies in the second batch, indices 101 to 201,
// which rolls back and leaves the first 101. Element 101 opens that second batch, so 101 remain
// there too. A failure within the first batch leaves 0.
std::vector<MalformedPageCase> MalformedPageCases() {
  json songs = Songs(150);
  songs[120] = json::array();
  json atBatchStart = Songs(150);
  atBatchStart[101] = json::array();
  json wrongTitle = Songs(3);
  wrongTitle[1][P::TitleMember] = 12;
  json hugeDuration = Songs(1);
  // 1e12 milliseconds does not fit the song's 32-bit duration.
  hugeDuration[0][P::DurationMember] = 1e12;
  json longTitle = Songs(3);
  longTitle[2][P::TitleMember] = std::string(kMaxReplyTextLength + 1, 't');
  // An array of kMaxReplyTextLength + 1 zeros, spliced in after the page's opening brace, makes an
  // update point whose text passes the limit.
  std::string longPoint = "\"update_point\": [0";
  for (std::size_t i = 0; i < kMaxReplyTextLength; ++i) longPoint += ",0";
  longPoint += "],";
  return {
      {"not JSON", "{\"items\": [", 0},
      {"not an object", "[1, 2]", 0},
      {"items not an array", R"({"items": {"id": "1"}})", 0},
      {"continuation a number", R"({"continuation": 5, "items": []})", 0},
      {"element not an object, second batch", Page(songs).dump(), 101},
      {"element not an object, first of a batch", Page(atBatchStart).dump(), 101},
      {"title a number", Page(wrongTitle).dump(), 0},
      {"duration out of range", Page(hugeDuration).dump(), 0},
      // Writing such an update point back recursed once per level and
      // overflowed the stack.
      {"update point nested 100,000 deep",
       "{\"items\": [], \"update_point\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}", 0},
      {"update point one level too deep",
       "{\"update_point\": " + std::string(kMaxReplyDepth, '[') + std::string(kMaxReplyDepth, ']') + "}", 0},
      // One 60 MB title was stored whole, at ten times its size on the way.
      {"title longer than the text limit", Page(longTitle).dump(), 0},
      {"update point longer than the text limit", Page(Songs(3)).dump().insert(1, longPoint), 0},
  };
}

class MalformedPages : public MelodeckTest::LibrarySyncFixture, public testing::WithParamInterface<MalformedPageCase> {};

// Every case throws MusicServiceError, keeps only batches already committed, leaves the download
// flag unset and leaves no transaction open.
TEST_P(MalformedPages, FailAndKeepTheCommittedBatches) {
  const MalformedPageCase& c = GetParam();
  EXPECT_THROW(MusicService::ParsePage(c.reply), MusicServiceError);
  EXPECT_EQ(Rows<Song>(), c.songsKept);
  EXPECT_FALSE(AppSettings::DownloadFlag());
  EXPECT_FALSE(LibraryDatabase::Instance()->IsInTransaction());
}

INSTANTIATE_TEST_SUITE_P(LibraryImport, MalformedPages, testing::ValuesIn(MalformedPageCases()));

// The boundary partner of the limit + 1 case: a title of exactly kMaxReplyTextLength is stored
// whole.
TEST_F(LibraryImportTest, TheLongestTextAReplyMayHoldIsImported) {
  json songs = Songs(1);
  songs[0][P::TitleMember] = std::string(kMaxReplyTextLength, 't');
  LibraryImport page(Page(songs));
  EXPECT_EQ(SongById("s1")->Title.size(), kMaxReplyTextLength);
}

// Hostile pages under the reply size cap: each was read (and stored) at ten
// to twenty-three times its size, or in time growing with the square of its
// objects. Each is now read in about its size once more, in linear time.
TEST_F(LibraryImportTest, HostilePagesCostASmallMultipleOfTheirSize) {
  const std::size_t size = 12 * 1024 * 1024;
  // About 12 MiB of empty arrays under a member the page does not read.
  std::string emptyArrays = "{\"padding\": [[]";
  while (emptyArrays.size() < size) emptyArrays += ",[]";
  emptyArrays += "]}";
  std::string arraySongs = emptyArrays;
  // Replacing the 7 characters "padding" after the opening `{"` with the items member turns the
  // same arrays into song elements.
  arraySongs.replace(2, 7, P::ItemsMember);
  std::string emptyObjects = "{\"padding\": [{}";
  // One million empty objects, about 3 MB in all.
  for (int i = 1; i < 1'000'000; ++i) emptyObjects += ",{}";
  emptyObjects += "]}";
  const std::string longTitle =
      "{\"items\": [{\"id\": \"1\", \"title\": \"" + std::string(size, 't') + "\"}]}";
  for (const std::string* page : std::initializer_list<const std::string*>{&emptyArrays, &arraySongs, &emptyObjects, &longTitle}) {
    // Each parse runs in a bounded child with 5 passed as the bound. A MusicServiceError is a
    // normal outcome here; only a signal, such as from a stack overflow or the bound, fails the
    // assertion.
    const auto outcome = MelodeckTest::RunInBoundedChild(
        [&] {
          try {
            (void)MusicService::ParsePage(*page);
          } catch (const MusicServiceError&) {
          }
        },
        5);
    ASSERT_TRUE(outcome.Finished) << page->substr(0, 20) << ": ended by signal " << outcome.Signal;
    // The bound leaves room for what the sanitizers and the child's
    // copied pages cost; the pages cost 10 to 23 times their size before.
    EXPECT_LT(outcome.PeakGrowth, 6 * page->size() + (16u << 20)) << page->substr(0, 20);
  }
}

// Until the download flag is set, caches are rebuilt after each full batch of 101 songs: at 101
// and 202 of 250, not for the 48 left over. None of those rebuilds runs while the database is
// busy.
TEST_F(LibraryImportTest, CachesFillEvery101SongsUntilTheFirstFullImport) {
  LibraryImport first(Page(Songs(250)));
  EXPECT_EQ(songReloads_->SongCounts(), (std::vector<std::size_t>{101, 202}));
  EXPECT_TRUE(AppSettings::DownloadFlag());
  EXPECT_EQ(songReloads_->WithDatabaseBusy(), 0);

  // Once imported, a page is one batch: the caller rebuilds after it.
  LibraryImport second(Page(Songs(250, 251)));
  EXPECT_EQ(songReloads_->SongCounts().size(), 2u);
  EXPECT_TRUE(second.HasNewSongs);
  EXPECT_EQ(Rows<Song>(), 500u);
}

// A refresh keeps its lookups from page to page; a write by anyone else in
// between (here rows deleted as an edit would), or a batch of its own that
// rolled back, leaves none of them pointing at rows that are gone.
TEST_F(LibraryImportTest, LookupsKeptFromPageToPageFollowEveryOtherWrite) {
  // The lookups are passed in explicitly and outlive each import, as in a refresh that spans
  // pages.
  const auto page = [](json songs) { return LibraryPage::Parse(Page(std::move(songs)).dump()); };
  const auto expectLinkedRowsExist = [](const std::string& id) {
    const auto song = SongById(id);
    auto database = LibraryDatabase::Instance();
    EXPECT_NO_THROW(database->GetByKey<Artist>(song->ArtistId)) << id;
    EXPECT_NO_THROW(database->GetByKey<Album>(song->AlbumId)) << id;
    EXPECT_NO_THROW(database->GetByKey<Genre>(song->GenreId)) << id;
  };
  ImportLookups lookups;
  LibraryImport first(page(json::array({SongObject("1", "Ann", "A")})), lookups, nullptr);
  // Emptying the library deletes the rows the lookups point at, so the next import must make new
  // rows rather than reuse the old ids.
  LibraryDatabase::Instance()->EmptyLibrary();
  LibraryImport second(page(json::array({SongObject("2", "Ann", "A")})), lookups, nullptr);
  expectLinkedRowsExist("2");

  // A first import whose second batch fails after making "Late" and "L".
  AppSettings::SetDownloadFlag(false);
  json songs = Songs(150, 10);
  // Songs(150, 10) holds s10 to s159. Index 130 and the broken index 140 both fall in the second
  // batch, so "Late" and "L" are made only inside the batch that rolls back.
  songs[130] = SongObject("late", "Late", "L");
  songs[140] = json::array();
  EXPECT_THROW((void)LibraryImport(page(songs), lookups, nullptr), MusicServiceError);
  LibraryImport again(page(json::array({SongObject("late", "Late", "L")})), lookups, nullptr);
  expectLinkedRowsExist("late");
  EXPECT_EQ(Rows<Artist>(), 3u) << "Ann, Artist and Late";
}

TEST_F(LibraryImportTest, Playlists) {
  const json entries = json::array({json{{P::IdMember, "s1"}, {P::EntryIdMember, "e1"}},
                                    json{{P::IdMember, "s2"}, {P::EntryIdMember, "e2"}}});
  MusicService::ImportPlaylistList(json{{P::ListIdMember, "p1"}, {P::TitleMember, "Road"}, {P::ItemsMember, entries}},
                                   false);
  // A playlist with an empty list id stores nothing, which is why only one row remains below.
  MusicService::ImportPlaylistList(json{{P::ListIdMember, ""}, {P::TitleMember, "Nameless"}, {P::ItemsMember, entries}},
                                   false);
  // Again, renamed and now automatic: the row keeps its name, the entries are
  // not doubled.
  MusicService::ImportPlaylistList(json{{P::ListIdMember, "p1"}, {P::TitleMember, "Other"}, {P::ItemsMember, entries}},
                                   true);
  const auto playlists = LibraryDatabase::Instance()->Table<Playlist>().ToList();
  ASSERT_EQ(playlists.size(), 1u);
  EXPECT_EQ(playlists[0]->Name, "Road");
  EXPECT_TRUE(playlists[0]->SourceFlag);
  EXPECT_EQ(Rows<PlaylistEntry>(), 2u);

  // An entry stored alone takes the position given to it and has its Flag set.
  MusicService::ImportPlaylistEntry(json{{P::IdMember, "s3"}, {P::EntryIdMember, "e3"}}, playlists[0]->Id, "p1", 2);
  const auto entry = LibraryDatabase::Instance()->Table<PlaylistEntry>().Where(SQLite::Col(&PlaylistEntry::EntryId) == std::string("e3")).First();
  EXPECT_EQ(entry->Position, 2);
  EXPECT_EQ(entry->PlaylistId, playlists[0]->Id);
  EXPECT_EQ(entry->SongId, "s3");
  EXPECT_TRUE(entry->Flag);

  // When items is not an array the import throws, and no row for p2 is kept.
  EXPECT_THROW(MusicService::ImportPlaylistList(json{{P::ListIdMember, "p2"}, {P::ItemsMember, "none"}}, false),
               MusicServiceError);
  EXPECT_EQ(Rows<Playlist>(), 1u) << "a failed playlist leaves no row";
}

}  // namespace
}  // namespace Melodeck
