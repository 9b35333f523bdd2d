#include "Melodeck/Screens/AccountChange.h"

#include <exception>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Net/CookieStore.h"

namespace Melodeck {

AccountChange::AccountChange(std::shared_ptr<MusicServiceBase> oldClient)
    : oldClient_(std::move(oldClient)),
      oldCookies_(MusicServiceBase::SharedCookies()->All()),
      oldBookkeeping_(Read()) {
  Write({});
}

AccountChange::~AccountChange() {
  if (committed_) return;
  try {
    MusicServiceBase::SharedCookies()->Replace(oldCookies_);
    if (!emptied_) Write(oldBookkeeping_);
  } catch (const std::exception& error) {
    Foundation::Log(ScreenTexts::LogAccountNotRestored, error.what());
  }
}

void AccountChange::PrepareClient(MusicService& newClient) {
  newClient.SetSessionConfirmedAction([this] { EmptyLibrary(); });
}

void AccountChange::Commit(std::shared_ptr<MusicServiceBase> newClient) {
  AppState::SetCurrentAccount(std::move(newClient));
  committed_ = true;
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
