#pragma once
// The play queue over fakes: fake players (FakeQueuePlayer), a recording
// download queue and root controller, a seeded random source, and the real
// library database under one app root for the test program (emptied before
// each test). Each test runs on the thread that made the fixture, which is
// the main thread; the fixture pumps the main queue when asked.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/Song.h"
#include "tests/Melodeck/Playback/FakeQueuePlayer.h"
#include "tests/support/FakeDownloadQueue.h"
#include "tests/support/FakeMainViewController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"

namespace MelodeckTest {

// One song of a test library: identifier, title, track. Every song belongs
// to artist 1, album 1 and genre 1.
struct SongSpec {
  std::string Id;
  std::string Title;
  std::int32_t Track = 0;
};

class PlayQueueFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kArtist = 1;
  static constexpr std::int32_t kAlbum = 1;
  static constexpr std::int32_t kGenre = 1;
  static constexpr std::uint64_t kSeed = 20261215;

  void SetUp() override;
  void TearDown() override;

  // Empties the song and playlist tables and AllSongs.
  static void ClearLibrary();
  // Stores the songs and rebuilds AllSongs (by title).
  void AddSongs(const std::vector<SongSpec>& songs);
  // A playlist listing the songs in this order (entry positions 0, 1, ...).
  Melodeck::Playlist AddPlaylist(const std::vector<std::string>& songIds);
  // A new Song object with the stored song's identifier and columns, as a
  // rebuilt cache would hand out.
  std::shared_ptr<Melodeck::Song> Fresh(const std::string& id) const;

  // Waits until the worker has run to its very end (prepared the next song or
  // found none, then posted its notice) and runs what it posted to the main
  // queue.
  void SettleQueue();
  std::string CurrentId() const;
  std::shared_ptr<FakeQueuePlayer> CurrentPlayer() const;

  ScopedMainQueue mainQueue_;
  LogCapture log_;
  std::shared_ptr<PlayerJournal> journal_ = std::make_shared<PlayerJournal>();
  std::shared_ptr<FakeDownloadQueue> downloads_ = std::make_shared<FakeDownloadQueue>();
  std::shared_ptr<FakeMainViewController> controller_ = std::make_shared<FakeMainViewController>();
};

}  // namespace MelodeckTest
