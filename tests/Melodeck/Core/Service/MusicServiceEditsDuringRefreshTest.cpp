// Library edits while a library refresh imports its pages: both write the
// database under its monitor, neither loses the other's rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/PlaylistEntry.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "tests/Melodeck/Core/Service/LibrarySyncFixture.h"
#include "tests/support/MainQueue.h"

namespace Melodeck {
namespace {

using MelodeckTest::Completions;
using MelodeckTest::Rows;
using SQLite::Col;

// Adds a main queue that lives for each test, so callbacks posted to the main thread run while the
// test pumps it.
class MusicServiceEditsDuringRefreshTest : public MelodeckTest::LibrarySyncFixture {
 protected:
  MelodeckTest::ScopedMainQueue mainQueue_;
};

// Takes its argument by value and sorts that copy, so the service's and the database's ID lists
// compare equal whatever order each returns.
std::vector<std::string> Sorted(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST_F(MusicServiceEditsDuringRefreshTest, EditsDuringARefresh) {
  // With 600 songs at 50 per page, the refresh has 12 pages. Waiting for 100 stored rows means at
  // least two pages are in before any edit starts.
  MelodeckTest::MusicServiceFixture service(MelodeckTest::PagedDemo(600, 50));
  const std::shared_ptr<MusicService> client = MelodeckTest::SignedInClient(service);

  Completions refreshed;
  client->StartLibraryRefresh(refreshed.Make());
  // Edits start once the first pages are in, while later ones still come.
  ASSERT_TRUE(MelodeckTest::PumpUntil([] { return Rows<Song>() >= 100; }, std::chrono::seconds(60)));

  std::vector<std::optional<bool>> outcomes(4);
  // done(i) returns a callback that stores its outcome in slot i; an empty optional means the
  // callback has not run yet. The slots are captured by reference, so outcomes must outlive every
  // callback, which the pumping below guarantees.
  auto done = [&](std::size_t index) { return [&outcomes, index](bool outcome) { outcomes[index] = outcome; }; };
  const auto imported = LibraryDatabase::Instance()->Table<Song>().Take(3).ToList();
  ASSERT_EQ(imported.size(), 3u);
  client->RemoveSong(imported[0], done(0));
  client->CreatePlaylistFromSong(imported[1], done(1));
  // The new playlist has to exist in the database before its row and its first entry can be looked
  // up, so the remaining edits wait for outcome 1.
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return outcomes[1].has_value(); }, std::chrono::seconds(60)));
  ASSERT_EQ(outcomes[1], true);
  // The playlist is found by its name, which equals the song's title; that is the title the create
  // call gives it.
  const auto created = LibraryDatabase::Instance()
                           ->Table<Playlist>()
                           .Where(Col(&Playlist::Name) == imported[1]->Title)
                           .First();
  client->AddSongsToPlaylist(*created, {imported[2]}, done(2));
  // Removes the new playlist's first entry, which comes from the create call and not from the add
  // that was just started.
  client->RemovePlaylistEntry(*LibraryDatabase::Instance()
                                   ->Table<PlaylistEntry>()
                                   .Where(Col(&PlaylistEntry::PlaylistId) == created->Id)
                                   .First(),
                              done(3));

  ASSERT_TRUE(MelodeckTest::PumpUntil(
      [&] {
        // The wait ends only when the refresh has finished and all four edits have reported, so no
        // import page is still pending when the checks run.
        return refreshed.calls > 0 && std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o.has_value(); });
      },
      std::chrono::seconds(120)));
  for (std::size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i], true) << "edit " << i;
  MelodeckTest::PumpUntilIdle();
  // Pumping to idle first means a second completion of the refresh would show up here as a count
  // of 2.
  EXPECT_EQ(refreshed.calls.load(), 1);

  // The database holds what the service holds: every song but the removed
  // one, and the new playlist.
  const nlohmann::json library = service.Library();
  std::vector<std::string> serviceSongs;
  for (const auto& song : library.at("songs")) serviceSongs.push_back(song.at("id"));
  std::vector<std::string> storedSongs;
  for (const auto& song : LibraryDatabase::Instance()->Table<Song>().ToList()) storedSongs.push_back(song->Id);
  EXPECT_EQ(Sorted(storedSongs), Sorted(serviceSongs));
  // The removed song must be gone from the service too, so the equality above is not satisfied
  // merely by both sides still holding it.
  EXPECT_EQ(std::count(serviceSongs.begin(), serviceSongs.end(), imported[0]->Id), 0);
  EXPECT_EQ(LibraryDatabase::Instance()->Table<Playlist>().Where(Col(&Playlist::Id) == created->Id).Count(), 1);
  // No song-list reload may run while the reloading thread holds the database monitor or a
  // transaction is open.
  EXPECT_EQ(songReloads_->WithDatabaseBusy(), 0);
}

}  // namespace
}  // namespace Melodeck
