#include "tests/Melodeck/Core/Service/LibrarySyncFixture.h"

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"

namespace MelodeckTest {

using Melodeck::AppSettings;

void ReloadRecorder::ReloadSongs() {
  if (Melodeck::LibraryDatabase::IsLockedByCurrentThread() || Melodeck::LibraryDatabase::Instance()->IsInTransaction()) {
    ++reloadsWithDatabaseBusy;
  }
  const std::lock_guard lock(mutex_);
  songCounts_.push_back(Melodeck::AppState::AllSongs()->size());
}

std::vector<std::size_t> ReloadRecorder::SongCounts() const {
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
  recorder_ = std::make_shared<ReloadRecorder>();
  Melodeck::AppState::SetRootController(recorder_);
}

void LibrarySyncFixture::TearDown() {
  Melodeck::AppState::SetRootController(nullptr);
  LibraryFixture::TearDown();
}

}  // namespace MelodeckTest
