#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/CacheSlot.h"
#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Model/Genre.h"
#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Orm/SQLiteException.h"
#include "Platform/Foundation/ThreadPool.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/support/FakeMainViewController.h"

namespace AppState = Melodeck::AppState;
using Melodeck::LibraryDatabase;
using MelodeckTest::LibraryFixture;

namespace {

// What a rebuilt cache looks like: the groups' keys with their members' names.
using Shape = std::vector<std::pair<std::string, std::vector<std::string>>>;

template <typename Record, typename NameOf>
Shape ShapeOf(const Melodeck::GroupList<Record>& groups, NameOf nameOf) {
  Shape shape;
  for (const auto& group : groups) {
    std::vector<std::string> names;
    for (const auto& member : group.Members) names.push_back(nameOf(*member));
    shape.emplace_back(group.Key, names);
  }
  return shape;
}

template <typename Record, typename NameOf>
std::vector<std::string> NamesOf(const std::vector<std::shared_ptr<Record>>& records, NameOf nameOf) {
  std::vector<std::string> names;
  for (const auto& record : records) names.push_back(nameOf(*record));
  return names;
}

using Member = MelodeckTest::FakeMainViewController::Member;

// Whether the cache the reload `list` reloads is published.
bool Published(Member list) {
  switch (list) {
    case Member::ReloadPlaylists: return !AppState::Playlists()->empty();
    case Member::ReloadAlbums: return !AppState::AlbumSections()->empty();
    case Member::ReloadGenres: return !AppState::GenreSections()->empty();
    case Member::ReloadArtists: return !AppState::ArtistSections()->empty();
    case Member::ReloadSongs: return !AppState::SongSections()->empty();
    default: return false;
  }
}

// What the reloads found: how many ran under the database monitor, and how
// many before the cache they reload was published.
struct ReloadChecks {
  int underLock = 0;
  int beforePublish = 0;
};

// A root controller that checks every reload into `checks`, then runs
// `atReload` (if any).
std::shared_ptr<MelodeckTest::FakeMainViewController> CheckingController(
    ReloadChecks& checks, std::function<void(Member list)> atReload = {}) {
  auto controller = std::make_shared<MelodeckTest::FakeMainViewController>();
  controller->OnEveryReload([&checks, atReload = std::move(atReload)](Member list) {
    if (LibraryDatabase::IsLockedByCurrentThread()) ++checks.underLock;
    if (!Published(list)) ++checks.beforePublish;
    if (atReload) atReload(list);
  });
  return controller;
}

// The lists reloaded, in order ("playlists", "albums"...).
std::vector<std::string> Reloaded(const MelodeckTest::FakeMainViewController& controller) {
  std::vector<std::string> lists;
  for (const Member list : controller.Reloads()) {
    switch (list) {
      case Member::ReloadPlaylists: lists.emplace_back("playlists"); break;
      case Member::ReloadAlbums: lists.emplace_back("albums"); break;
      case Member::ReloadGenres: lists.emplace_back("genres"); break;
      case Member::ReloadArtists: lists.emplace_back("artists"); break;
      case Member::ReloadSongs: lists.emplace_back("songs"); break;
      default: break;
    }
  }
  return lists;
}

class AppStateCaches : public LibraryFixture {};

}  // namespace

TEST_F(AppStateCaches, RebuildOrdersAndGroupsAsTheListsShowThem) {
  // name, section key: mixed case, accents, digits, an empty name, keys that
  // do not follow the names, equal names (kept in row order).
  AddArtists({{"beta", "B"},
              {"Alpha", "A"},
              {"alpha", "A"},
              {"\xC3\x89mile", "E"},
              {"echo", "E"},
              {"", "#"},
              {"10cc", "#"},
              {"2Pac", "#"},
              {"Abba", "Y"},  // its key comes from the name key, not the name
              {"Zed", "Z"},
              {"The Band", "B"},
              {"Alpha", "A"}});
  AddAlbums({{"zoo", "Z"}, {"", "#"}, {"Apple", "A"}, {"apple", "A"}, {"\xC3\xA0 la carte", "\xC3\x80"}, {"9 Lives", "#"}});
  AddGenres({{"Rock", "R"}, {"", "#"}, {"jazz", "J"}, {"Blues", "B"}});
  AddSongs({{"apple", "A"}, {"Zebra", "Z"}, {"Apple", "A"}, {"\xC3\x89" "clair", "\xC3\x89"}, {"10 Songs", "#"}, {"", "#"}});
  AddPlaylists({"road", "Morning", "after hours", "Zen"});

  AppState::RebuildCaches(true);

  const auto artistName = [](const Melodeck::Artist& a) { return a.Name + "/" + std::to_string(a.Id); };
  EXPECT_EQ(ShapeOf(*AppState::ArtistSections(), artistName),
            (Shape{{"#", {"10cc/7", "2Pac/8"}},
                   {"Y", {"Abba/9"}},
                   {"A", {"alpha/3", "Alpha/2", "Alpha/12"}},
                   {"B", {"beta/1", "The Band/11"}},
                   {"E", {"echo/5", "\xC3\x89mile/4"}},
                   {"Z", {"Zed/10"}}}));
  const auto albumTitle = [](const Melodeck::Album& a) { return a.Title; };
  EXPECT_EQ(ShapeOf(*AppState::AlbumSections(), albumTitle),
            (Shape{{"#", {"9 Lives"}},
                   {"\xC3\x80", {"\xC3\xA0 la carte"}},
                   {"A", {"apple", "Apple"}},
                   {"Z", {"zoo"}}}));
  const auto genreName = [](const Melodeck::Genre& g) { return g.Name; };
  EXPECT_EQ(ShapeOf(*AppState::GenreSections(), genreName),
            (Shape{{"#", {""}}, {"B", {"Blues"}}, {"J", {"jazz"}}, {"R", {"Rock"}}}))
      << "genres keep empty names";

  // Songs and playlists come in the database's byte order: capitals first,
  // accented letters after every ASCII letter.
  const auto songTitle = [](const Melodeck::Song& s) { return s.Title; };
  EXPECT_EQ(NamesOf(*AppState::AllSongs(), songTitle),
            (std::vector<std::string>{"", "10 Songs", "Apple", "Zebra", "apple", "\xC3\x89" "clair"}));
  EXPECT_EQ(ShapeOf(*AppState::SongSections(), songTitle),
            (Shape{{"#", {"", "10 Songs"}}, {"A", {"Apple", "apple"}}, {"Z", {"Zebra"}}, {"\xC3\x89", {"\xC3\x89" "clair"}}}));
  const auto playlistName = [](const Melodeck::Playlist& p) { return p.Name; };
  EXPECT_EQ(NamesOf(*AppState::Playlists(), playlistName),
            (std::vector<std::string>{"Morning", "Zen", "after hours", "road"}));

  // Empty names are left out of the lists, not the database.
  EXPECT_EQ(LibraryDatabase::Instance()->Table<Melodeck::Artist>().Count(), 12);
}

TEST_F(AppStateCaches, SongsSharingTheirFirstBytesGoByTheWholeTitleThenByIdentifier) {
  // Titles shorter than, as long as and longer than eight bytes, alike in
  // their first eight; bytes above 127 after them; three equal titles.
  AddSongs({{"Light the Meadow", "L"},
            {"Light the", "L"},
            {"Light th", "L"},
            {"Light the Meadow", "L"},
            {"Light th\xC3\xA9", "L"},
            {"Light thE", "L"},
            {"Light", "L"},
            {"Light\xC3\xA9", "L"},
            {"Light the Forest", "L"},
            {"Light the Meadow", "L"}});

  AppState::RebuildSongs(false);

  const auto titleAndId = [](const Melodeck::Song& s) { return s.Title + "/" + s.Id; };
  EXPECT_EQ(NamesOf(*AppState::AllSongs(), titleAndId),
            (std::vector<std::string>{"Light/song-7", "Light th/song-3", "Light thE/song-6", "Light the/song-2",
                                      "Light the Forest/song-9", "Light the Meadow/song-1",
                                      "Light the Meadow/song-10", "Light the Meadow/song-4",
                                      "Light th\xC3\xA9/song-5", "Light\xC3\xA9/song-8"}));
}

// The start-up's rebuild makes the songs' list on the thread pool beside the
// other lists: on a library long enough for the parallel sort, with many
// equal titles, titles beyond ASCII and empty ones, its list and sections
// are what a plain read, sort by title then identifier, and grouping in
// that order give.
TEST_F(AppStateCaches, SongsRebuiltBesideTheOtherListsListAndGroupAsAPlainReadAndSort) {
  const std::pair<std::string, std::string> titles[] = {
      {"", "#"},          {"Light the Meadow", "L"}, {"Light the", "L"},   {"light", "L"},
      {"\xC3\x89t\xC3\xA9", "\xC3\x89"}, {"\xE6\x97\xA5\xE6\x9C\xAC", "#"}, {"10 Songs", "#"},  {"Zebra", "Z"},
      {"\xF0\x9F\x8E\xB5 Tune", "#"},  {"Light the Meadow (Live)", "L"}, {"apple", "A"}, {"Apple", "A"}};
  std::vector<std::pair<std::string, std::string>> songs;
  for (std::size_t i = 0; i < 12'345; ++i) {
    auto [title, key] = titles[(i * 7) % std::size(titles)];
    if (i % 3 == 0 && !title.empty()) title += " " + std::to_string(i % 41);
    songs.emplace_back(title, key);
  }
  LibraryDatabase::Instance()->RunInTransaction([&] { AddSongs(songs); });

  std::vector<std::shared_ptr<Melodeck::Song>> plain = LibraryDatabase::Instance()->Table<Melodeck::Song>().ToList();
  std::sort(plain.begin(), plain.end(), [](const auto& a, const auto& b) {
    return a->Title != b->Title ? a->Title < b->Title : a->Id < b->Id;
  });
  Shape expectedSections;
  for (const auto& song : plain) {
    const std::string key = song->SectionKey.ToString();
    auto group = std::find_if(expectedSections.begin(), expectedSections.end(), [&](const auto& g) { return g.first == key; });
    if (group == expectedSections.end()) group = expectedSections.insert(expectedSections.end(), {key, {}});
    group->second.push_back(song->Id);
  }

  AppState::RebuildCaches(true);

  const auto id = [](const Melodeck::Song& s) { return s.Id; };
  EXPECT_EQ(NamesOf(*AppState::AllSongs(), id), NamesOf(plain, id));
  EXPECT_EQ(ShapeOf(*AppState::SongSections(), id), expectedSections);
}

// The songs' rebuild beside the other lists fails: nothing half-built is
// published, the error reaches the caller, and the lists before it are
// published as before.
TEST_F(AppStateCaches, AFailedSongReadPublishesNoSongsAndReachesTheCaller) {
  AddSongs({{"Kept", "K"}});
  AppState::RebuildSongs(false);
  AddArtists({{"Artist", "A"}});
  LibraryDatabase::Instance()->Execute("ALTER TABLE \"Song\" RENAME TO \"SongAside\"");
  LibraryDatabase::Instance()->Execute("UPDATE \"SongAside\" SET \"Title\" = \"Title\"");  // unreported: read again

  EXPECT_THROW(AppState::RebuildCaches(true), SQLite::SQLiteException);
  EXPECT_FALSE(LibraryDatabase::IsLockedByCurrentThread());
  const auto title = [](const Melodeck::Song& s) { return s.Title; };
  EXPECT_EQ(NamesOf(*AppState::AllSongs(), title), std::vector<std::string>{"Kept"});
  EXPECT_EQ(AppState::ArtistSections()->size(), 1u);

  LibraryDatabase::Instance()->Execute("ALTER TABLE \"SongAside\" RENAME TO \"Song\"");
}

TEST_F(AppStateCaches, OneReloadPerRebuiltCacheAfterTheLockIsReleased) {
  AddArtists({{"Artist", "A"}});
  AddAlbums({{"Album", "A"}});
  AddGenres({{"Genre", "G"}});
  AddSongs({{"Song", "S"}});
  AddPlaylists({"List"});

  AppState::RebuildCaches(true);  // no controller: the reloads are skipped
  ReloadChecks checks;
  auto controller = CheckingController(checks);
  AppState::SetRootController(controller);

  AppState::RebuildCaches(true);
  EXPECT_EQ(Reloaded(*controller), (std::vector<std::string>{"playlists", "artists", "albums", "songs", "genres"}));
  AppState::RebuildCaches(false);
  AppState::RebuildSongs(false);
  AppState::RebuildGenres();
  EXPECT_EQ(Reloaded(*controller), (std::vector<std::string>{"playlists", "artists", "albums", "songs", "genres",
                                                             "artists", "albums", "songs", "genres", "genres"}));
  EXPECT_EQ(checks.underLock, 0);
  EXPECT_EQ(checks.beforePublish, 0);
}

// The song rows are read ahead while the lists before them are rebuilt;
// songs written meanwhile (at each of those reloads, before or after the
// read ahead) are still in the song list that the rebuild publishes.
TEST_F(AppStateCaches, SongsWrittenWhileTheListsBeforeThemRebuildAreListed) {
  AddSongs({{"Song", "S"}});
  AddPlaylists({"List"});
  ReloadChecks checks;
  auto controller = CheckingController(checks, [this](Member list) {
    if (list == Member::ReloadPlaylists) AddSongs({{"Added at playlists", "A"}});
    if (list == Member::ReloadArtists) AddSongs({{"Added at artists", "A"}});
    if (list == Member::ReloadAlbums) AddSongs({{"Added at albums", "A"}});
  });
  AppState::SetRootController(controller);

  AppState::RebuildCaches(true);
  const auto songTitle = [](const Melodeck::Song& s) { return s.Title; };
  EXPECT_EQ(NamesOf(*AppState::AllSongs(), songTitle),
            (std::vector<std::string>{"Added at albums", "Added at artists", "Added at playlists", "Song"}));
  EXPECT_EQ(Reloaded(*controller), (std::vector<std::string>{"playlists", "artists", "albums", "songs", "genres"}));
}

// After the shared pool has shut down (the app's stop), a rebuild reads the
// songs itself instead of waiting for a read ahead that can never run. In a
// child process, since the shared pool cannot start again; a hang ends it.
TEST_F(AppStateCaches, ARebuildAfterThePoolHasShutDownReadsTheSongsItself) {
  AddSongs({{"Song", "S"}});
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a child of its own, not a copy of this one's threads
  EXPECT_EXIT(
      {
        alarm(20);
        Foundation::ThreadPool::Shared().Shutdown();
        AppState::RebuildCaches(true);
        std::_Exit(AppState::AllSongs()->size() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AppStateCaches, SnapshotsStayWholeWhileNewOnesArePublished) {
  AddSongs({{"One", "O"}, {"Two", "T"}});
  AppState::RebuildSongs();
  const auto before = AppState::AllSongs();
  const auto sectionsBefore = AppState::SongSections();

  AddSongs({{"Three", "T"}});
  AppState::RebuildSongs();

  EXPECT_EQ(before->size(), 2u) << "a reader's snapshot never changes";
  EXPECT_EQ(sectionsBefore->size(), 2u);
  EXPECT_EQ(AppState::AllSongs()->size(), 3u);
  AppState::SetAllSongs(nullptr);
  ASSERT_NE(AppState::AllSongs().Shared(), nullptr) << "a cache is never null";
  EXPECT_TRUE(AppState::AllSongs().empty());
}

// Two rebuilds of one cache read in one order and may publish in the other:
// the one that read last stays.
TEST(CacheSlot, AnOlderRebuildNeverReplacesANewerOne) {
  Melodeck::CacheSlot<std::string> slot(std::make_shared<const std::string>());
  const auto older = std::make_shared<const std::string>("read first");
  const auto newer = std::make_shared<const std::string>("read second");
  EXPECT_TRUE(slot.Publish(newer, 2));
  EXPECT_FALSE(slot.Publish(older, 1));
  EXPECT_EQ(slot.Load(), newer);
  slot.Store(nullptr);  // a setter publishes as told
  EXPECT_EQ(*slot.Load(), "");
  EXPECT_TRUE(slot.Publish(older, 3));
  EXPECT_EQ(slot.Load(), older);
}

TEST_F(AppStateCaches, DatabaseErrorPropagatesAndKeepsTheOldCache) {
  AddGenres({{"Rock", "R"}});
  AppState::RebuildGenres();
  LibraryDatabase::Instance()->Execute("ALTER TABLE \"Genre\" RENAME TO \"GenreAside\"");
  // A write the caches were not told of: the rebuild has to read the table.
  LibraryDatabase::Instance()->Execute("UPDATE \"GenreAside\" SET \"Name\" = \"Name\"");

  EXPECT_THROW(AppState::RebuildGenres(), SQLite::SQLiteException);
  EXPECT_FALSE(LibraryDatabase::IsLockedByCurrentThread());
  EXPECT_EQ(AppState::GenreSections()->size(), 1u);

  LibraryDatabase::Instance()->Execute("ALTER TABLE \"GenreAside\" RENAME TO \"Genre\"");
}

#ifndef NDEBUG
TEST_F(AppStateCaches, ReloadingRebuildUnderTheMonitorIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const auto database = LibraryDatabase::Instance();
        AppState::RebuildSongs();
      },
      "IsLockedByCurrentThread");
}
#endif
