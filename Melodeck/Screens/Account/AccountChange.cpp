#include "Melodeck/Screens/Account/AccountChange.h"

#include <exception>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Net/CookieStore.h"

namespace Melodeck {

AccountChange::AccountChange(std::shared_ptr<MusicServiceBase> oldClient)
    : oldClient_(std::move(oldClient)), downloads_(std::dynamic_pointer_cast<OfflineManager>(AppState::Downloads())) {
  // The old account's last writes (a refresh's bookkeeping) come before
  // what is set aside.
  StopOldAccountWork();
  try {
    oldCookies_ = MusicServiceBase::SharedCookies()->All();
    oldBookkeeping_ = Read();
    Write({});
  } catch (...) {
    ResumeOldAccountWork();
    throw;
  }
}

AccountChange::~AccountChange() {
  if (committed_) return;
  try {
    MusicServiceBase::SharedCookies()->Replace(oldCookies_);
    if (!emptied_) Write(oldBookkeeping_);
  } catch (const std::exception& error) {
    Foundation::Log(ScreenTexts::LogAccountNotRestored, error.what());
  }
  ResumeOldAccountWork();
}

void AccountChange::StopOldAccountWork() {
  // Both are asked to stop before either is waited for.
  auto* client = dynamic_cast<MusicService*>(oldClient_.get());
  if (client) client->PauseRefreshes();
  if (downloads_) downloads_->Suspend();
  if (client) client->WaitForRefreshes();
}

void AccountChange::ResumeOldAccountWork() noexcept {
  if (auto* client = dynamic_cast<MusicService*>(oldClient_.get())) client->ResumeRefreshes();
  ResumeDownloads(OfflineManager::QueueOnResume::Keep);
}

// The app's stop releases the download queue before it waits for the pool:
// a change that ends after that leaves the queue suspended, so its worker
// is not started again while the app stops (the queue ends with this
// object's share of it).
void AccountChange::ResumeDownloads(OfflineManager::QueueOnResume queue) noexcept {
  if (!downloads_ || AppState::Downloads() != downloads_) return;
  try {
    downloads_->Resume(queue);
  } catch (const std::exception& error) {
    // No worker thread could start: the queue waits for the next song played.
    Foundation::Log(ScreenTexts::LogDownloadsNotResumed, error.what());
  }
}

void AccountChange::PrepareClient(MusicService& newClient) {
  newClient.SetSessionConfirmedAction([this] { EmptyLibrary(); });
  // The app's stop ends the current client's requests, and the new client
  // is not current yet. The old client's stop reaches it through a signal
  // of this change's own, which the commit drops: the old client stops its
  // requests as it goes, and that must not end the new one's.
  if (!oldClient_) return;
  stopUntilCommit_ = std::make_shared<Net::AbortSignal>();
  stopUntilCommit_->Forward(newClient.TransferStop());
  oldClient_->TransferStop()->Forward(stopUntilCommit_);
}

void AccountChange::Commit(std::shared_ptr<MusicServiceBase> newClient) {
  AppState::SetCurrentAccount(std::move(newClient));
  stopUntilCommit_.reset();
  committed_ = true;
  ResumeDownloads(OfflineManager::QueueOnResume::Empty);
}

void AccountChange::EmptyLibrary() {
  {
    auto database = LibraryDatabase::Instance();
    database->EmptyLibrary();
  }
  emptied_ = true;
  AppState::RebuildCaches(true);
}

AccountChange::Bookkeeping AccountChange::Read() {
  return {AppSettings::UpdatePoint(), AppSettings::LibraryVersion(), AppSettings::LibraryCheckValue(),
          AppSettings::DownloadFlag()};
}

void AccountChange::Write(const Bookkeeping& values) {
  AppSettings::SetUpdatePoint(values.UpdatePoint);
  AppSettings::SetLibraryVersion(values.LibraryVersion);
  AppSettings::SetLibraryCheckValue(values.LibraryCheckValue);
  AppSettings::SetDownloadFlag(values.DownloadFlag);
}

}  // namespace Melodeck
