#pragma once
// The library database fixture with the library-sync settings of a fresh
// installation (no update point, version 0, never imported) and a root
// controller that records every song-list reload: how many songs the cache
// held, and whether the reloading thread held the database monitor or left
// a transaction open.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/support/MusicServiceFixture.h"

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

// Counts the calls of the completions it makes.
struct Completions {
  std::atomic<int> calls{0};
  Melodeck::MusicServiceBase::Completion Make() {
    return [this] { ++calls; };
  }
  // Whether `count` calls came (within Eventually's safety limit).
  bool WaitFor(int count) const;
};

// A client of the service at `baseUrl` holding `sessionToken`, as a sign-in
// leaves it; or signed in to `service` over plain HTTP.
std::unique_ptr<Melodeck::MusicService> SignedInClient(const std::string& baseUrl, const std::string& sessionToken);
std::unique_ptr<Melodeck::MusicService> SignedInClient(const MusicServiceFixture& service);

// A demo library of `songs` songs, `pageSize` to a page (0: the service's).
MusicServiceOptions PagedDemo(std::uint32_t songs, std::uint32_t pageSize);

template <typename T>
std::size_t Rows() {
  return static_cast<std::size_t>(Melodeck::LibraryDatabase::Instance()->Table<T>().Count());
}
std::shared_ptr<Melodeck::Song> SongById(const std::string& id);

class LibrarySyncFixture : public LibraryFixture {
 protected:
  void SetUp() override;
  void TearDown() override;  // also forgets MELODECK_SERVICE_URL

  std::shared_ptr<ReloadRecorder> recorder_;  // a new one for every SetUp
};

}  // namespace MelodeckTest
