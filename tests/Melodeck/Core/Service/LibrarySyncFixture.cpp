/*
 * Helpers for library-sync tests. SignedInClient points a new MusicService at a service through
 * the MELODECK_SERVICE_URL environment variable, and TearDown unsets that variable again. SetUp
 * resets the sync settings to a fresh state and installs a fake root controller. That controller's
 * ReloadSongs hook feeds SongListReloads, which records the song cache's size at each reload and
 * counts reloads that happen while the database is locked or inside a transaction.
 */
#include "tests/Melodeck/Core/Service/LibrarySyncFixture.h"

#include <cstdlib>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "tests/support/Eventually.h"

namespace MelodeckTest {

using Melodeck::AppSettings;

bool Completions::WaitFor(int count) const {
  return Eventually([&] { return calls.load() >= count; });
}

std::unique_ptr<Melodeck::MusicService> SignedInClient(const std::string& baseUrl, const std::string& sessionToken) {
  // The variable is set before the client is built. The edit tests unset it right after
  // construction, which shows the base URL is picked up at that point.
  setenv("MELODECK_SERVICE_URL", baseUrl.c_str(), 1);
  auto client = std::make_unique<Melodeck::MusicService>();
  client->SetSessionToken(sessionToken);
  return client;
}

std::unique_ptr<Melodeck::MusicService> SignedInClient(const MusicServiceFixture& service) {
  return SignedInClient(service.BaseUrl(), service.SignIn().SessionToken);
}

MusicServiceOptions PagedDemo(std::uint32_t songs, std::uint32_t pageSize) {
  auto options = MusicServiceOptions::Demo(songs);
  options.PageSize = pageSize;
  return options;
}

std::shared_ptr<Melodeck::Song> SongById(const std::string& id) {
  auto rows = Melodeck::LibraryDatabase::Instance()->Query<Melodeck::Song>(
      "SELECT * FROM \"Song\" WHERE \"Id\" = ?", id);
  // A missing Id gives nullptr, not an error; with a duplicate Id, the first row returned wins.
  return rows.empty() ? nullptr : rows.front();
}

void SongListReloads::Note() {
  // This check happens before mutex_ is taken. The counter is atomic, so it needs no lock, and the
  // check is not delayed by another thread holding mutex_.
  if (Melodeck::LibraryDatabase::IsLockedByCurrentThread() || Melodeck::LibraryDatabase::Instance()->IsInTransaction()) {
    ++withDatabaseBusy_;
  }
  const std::lock_guard lock(mutex_);
  songCounts_.push_back(Melodeck::AppState::AllSongs()->size());
}

std::vector<std::size_t> SongListReloads::SongCounts() const {
  const std::lock_guard lock(mutex_);
  return songCounts_;
}

void LibrarySyncFixture::SetUp() {
  LibraryFixture::SetUp();
  AppSettings::SetUpdatePoint(std::nullopt);
  AppSettings::SetLibraryVersion(0);
  AppSettings::SetLibraryCheckValue(0);
  AppSettings::SetDownloadFlag(false);
  AppSettings::SetLastUpdate(Foundation::DateTime::MinValue());
  recorder_ = std::make_shared<FakeMainViewController>();
  songReloads_ = std::make_shared<SongListReloads>();
  // The lambda captures the shared_ptr by value, so the recorder keeps this SongListReloads alive
  // even if songReloads_ is replaced.
  recorder_->On(FakeMainViewController::Member::ReloadSongs, [reloads = songReloads_] { reloads->Note(); });
  Melodeck::AppState::SetRootController(recorder_);
}

void LibrarySyncFixture::TearDown() {
  unsetenv("MELODECK_SERVICE_URL");
  // The root controller is cleared before the base fixture's TearDown, which undoes the steps of
  // SetUp in reverse order.
  Melodeck::AppState::SetRootController(nullptr);
  LibraryFixture::TearDown();
}

}  // namespace MelodeckTest
