#pragma once
// The library database fixture with the library-sync settings of a fresh
// installation (no update point, version 0, never imported) and a fake root
// controller that notes every song-list reload: how many songs the cache
// held, and whether the reloading thread held the database monitor or left
// a transaction open.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/support/FakeMainViewController.h"
#include "tests/support/MusicServiceFixture.h"

namespace MelodeckTest {

// What the song-list reloads found: the song cache's size at each, and how
// many found the database monitor held or a transaction left open.
// Thread-safe: reloads come from the refresh's threads.
class SongListReloads {
 public:
  // At a song-list reload, on the reloading thread.
  void Note();
  std::vector<std::size_t> SongCounts() const;
  int WithDatabaseBusy() const { return withDatabaseBusy_; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::size_t> songCounts_;
  std::atomic<int> withDatabaseBusy_{0};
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

  // New for every SetUp: the root controller, which notes each song-list
  // reload in songReloads_.
  std::shared_ptr<FakeMainViewController> recorder_;
  std::shared_ptr<SongListReloads> songReloads_;
};

}  // namespace MelodeckTest
