#pragma once
// The library database fixture with the library-sync settings of a fresh
// installation (no update point, version 0, never imported) and a root
// controller that records every song-list reload: how many songs the cache
// held, and whether the reloading thread held the database monitor or left
// a transaction open.

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "Melodeck/Core/MainViewController.h"
#include "tests/Melodeck/Core/LibraryFixture.h"

namespace MelodeckTest {

class ReloadRecorder final : public Melodeck::MainViewController {
 public:
  void ReloadPlaylists() override { ++playlistReloads; }
  void ReloadAlbums() override {}
  void ReloadGenres() override {}
  void ReloadArtists() override {}
  void ReloadSongs() override;
  void ShowPlayer() override {}
  void UpdateQueuePosition() override {}
  void UpdateTimes(std::string_view, std::string_view, float) override {}
  void UpdatePlayState(bool) override {}

  // The song cache's size at each song-list reload.
  std::vector<std::size_t> SongCounts() const;
  std::atomic<int> playlistReloads{0};
  std::atomic<int> reloadsWithDatabaseBusy{0};  // monitor held, or a transaction left open

 private:
  mutable std::mutex mutex_;
  std::vector<std::size_t> songCounts_;
};

class LibrarySyncFixture : public LibraryFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<ReloadRecorder> recorder_;  // a new one for every SetUp
};

}  // namespace MelodeckTest
