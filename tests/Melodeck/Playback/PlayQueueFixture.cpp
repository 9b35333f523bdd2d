/*
 * Prepares the play queue's surroundings for each test and gives helpers that fill the library
 * database and wait for the queue. SetUp resets the app state and initialises it on one temporary
 * app root that every test shares. It injects a factory for fake players that record their calls
 * in journal_, plus the recording download queue and controller, turns shuffle, repeat and the
 * playback option off, and empties the library. The library helpers write rows through
 * LibraryDatabase::Instance() and then rebuild AllSongs. SettleQueue waits for the shared queue's
 * worker to stop, then runs what it posted to the main queue.
 */
#include "tests/Melodeck/Playback/PlayQueueFixture.h"

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/PlaylistEntry.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "tests/Melodeck/Playback/FakePlayerHost.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

// One app root for the test program: the library database opens once per
// process, at one path.
const TempAppRoot& ProcessRoot() {
  // A function-local static is built on the first call and kept until the program exits, so every
  // test gets the same path.
  static const TempAppRoot root;
  return root;
}

}  // namespace

void PlayQueueFixture::SetUp() {
  Melodeck::AppState::ResetForTests();
  Melodeck::AppStateConfiguration configuration;
  configuration.AppRoot = ProcessRoot().Path().string();
  // A fixed seed makes shuffle draws the same on every run, which lets tests expect exact songs.
  configuration.RandomSeed = kSeed;
  // Every player the factory makes writes its calls to journal_; the fake host keeps its files in
  // a subfolder of the shared root.
  configuration.MakePlayer =
      FakeQueuePlayer::Factory(journal_, std::make_shared<FakePlayerHost>(ProcessRoot().Path() / "fake-host"));
  Melodeck::AppState::Initialise(configuration);
  Melodeck::AppState::SetDownloadQueue(downloads_);
  Melodeck::AppState::SetRootController(controller_);
  Melodeck::AppSettings::SetShuffle(false);
  Melodeck::AppSettings::SetRepeatMode(0);
  Melodeck::AppSettings::SetPlaybackOption(false);
  // The root outlives each test, so rows left by an earlier test are deleted here.
  ClearLibrary();
}

void PlayQueueFixture::ClearLibrary() {
  {
    // The database handle lives in this inner block, so it goes out of scope before AllSongs is
    // cleared.
    auto database = Melodeck::LibraryDatabase::Instance();
    for (const char* table : {"Song", "Playlist", "PlaylistEntry"}) {
      database->Execute(std::string("DELETE FROM \"") + table + "\"");
    }
  }
  // Clearing AllSongs keeps songs from deleted rows from outliving the tables.
  Melodeck::AppState::SetAllSongs(nullptr);
}

void PlayQueueFixture::TearDown() {
  // The queue is a process-wide shared object, so it is reset before the app state it works on.
  Melodeck::PlayQueue::Shared().Reset();
  Melodeck::AppState::ResetForTests();
}

void PlayQueueFixture::AddSongs(const std::vector<SongSpec>& songs) {
  {
    auto database = Melodeck::LibraryDatabase::Instance();
    for (const auto& spec : songs) {
      Melodeck::Song song;
      song.Id = spec.Id;
      song.Title = spec.Title;
      song.Track = spec.Track;
      song.ArtistId = kArtist;
      song.AlbumId = kAlbum;
      song.GenreId = kGenre;
      database->Insert(song);
    }
  }
  Melodeck::AppState::RebuildSongs(false);
}

// Writes the playlist and a decoy with the same entries. For {"p3", "p1", "p2"} each list gets p3
// at 0, p1 at 1 and p2 at 2, six entry rows in all. Only the first playlist is returned.
Melodeck::Playlist PlayQueueFixture::AddPlaylist(const std::vector<std::string>& songIds) {
  Melodeck::Playlist playlist;
  playlist.RemoteId = "remote-list";
  playlist.Name = "list";
  auto database = Melodeck::LibraryDatabase::Instance();
  database->Insert(playlist);
  // A second playlist with the same songs, which must not leak into the first.
  Melodeck::Playlist other;
  other.RemoteId = "remote-other";
  other.Name = "other";
  database->Insert(other);
  std::int32_t position = 0;
  for (const auto& id : songIds) {
    for (const auto* list : {&playlist, &other}) {
      Melodeck::PlaylistEntry entry;
      entry.PlaylistId = list->Id;
      entry.PlaylistRemoteId = list->RemoteId;
      entry.SongId = id;
      entry.Position = position;
      database->Insert(entry);
    }
    // The position grows once per song, not once per entry, so both lists give each song the same
    // position.
    ++position;
  }
  return playlist;
}

std::shared_ptr<Melodeck::Song> PlayQueueFixture::Fresh(const std::string& id) const {
  auto database = Melodeck::LibraryDatabase::Instance();
  auto rows = database->Query<Melodeck::Song>("SELECT * FROM \"Song\" WHERE \"Id\" = ?", id);
  // An id with no stored row yields nullptr; otherwise the first matching row is returned.
  return rows.empty() ? nullptr : rows.front();
}

void PlayQueueFixture::SettleQueue() {
  // Eventually polls the worker flag, and the assertion fails the test if the worker never stops;
  // pumping afterwards runs its posted notice on this thread.
  ASSERT_TRUE(Eventually([] { return !Melodeck::PlayQueue::Shared().WorkerRunning(); }));
  PumpUntilIdle();
}

std::string PlayQueueFixture::CurrentId() const {
  const auto song = Melodeck::AppState::CurrentSong();
  // "-" marks the absence of a current song in scenario traces.
  return song ? song->Id : "-";
}

std::shared_ptr<FakeQueuePlayer> PlayQueueFixture::CurrentPlayer() const {
  // This is nullptr when there is no player or the player is not a FakeQueuePlayer.
  return std::dynamic_pointer_cast<FakeQueuePlayer>(Melodeck::AppState::Player());
}

}  // namespace MelodeckTest
