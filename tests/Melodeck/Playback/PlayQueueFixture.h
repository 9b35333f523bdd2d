#pragma once
// The play queue over fakes: fake players (FakeQueuePlayer), a recording
// download queue and root controller, a seeded random source, and the real
// library database under one app root for the test program (emptied before
// each test). Each test runs on the thread that made the fixture, which is
// the main thread; the fixture pumps the main queue when asked.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Melodeck/Core/DownloadQueue.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/Song.h"
#include "tests/Melodeck/Playback/FakeQueuePlayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"

namespace MelodeckTest {

class RecordingDownloadQueue final : public Melodeck::DownloadQueue {
 public:
  void Enqueue(const std::shared_ptr<Melodeck::Song>& song, int index) override;
  void PlayNow(const std::shared_ptr<Melodeck::Song>& song) override;
  // "enqueue ID INDEX" and "play-now ID", in call order.
  std::vector<std::string> Calls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

class RecordingController final : public Melodeck::MainViewController {
 public:
  void ReloadPlaylists() override {}
  void ReloadAlbums() override {}
  void ReloadGenres() override {}
  void ReloadArtists() override {}
  void ReloadSongs() override {}
  void ShowPlayer() override;
  void UpdateQueuePosition() override;
  void UpdateTimes(std::string_view, std::string_view, float) override {}
  void UpdatePlayState(bool playing) override;

  int ShowPlayerCalls() const;
  int QueuePositionCalls() const;
  std::vector<bool> PlayStates() const;

 private:
  mutable std::mutex mutex_;
  int showPlayer_ = 0;
  int queuePosition_ = 0;
  std::vector<bool> playStates_;
};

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
  std::shared_ptr<RecordingDownloadQueue> downloads_ = std::make_shared<RecordingDownloadQueue>();
  std::shared_ptr<RecordingController> controller_ = std::make_shared<RecordingController>();
};

}  // namespace MelodeckTest
