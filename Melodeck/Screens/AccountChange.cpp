/*
 * Sets the shared cookie store's cookies aside when the change is made, and puts them back when it
 * is destroyed unless Commit has made the new client current.
 */
#include "Melodeck/Screens/AccountChange.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Service/MusicServiceBase.h"
#include "Platform/Net/CookieStore.h"

namespace Melodeck {

AccountChange::AccountChange(std::shared_ptr<MusicServiceBase> oldClient)
    : oldClient_(std::move(oldClient)), oldCookies_(MusicServiceBase::SharedCookies()->All()) {}

AccountChange::~AccountChange() {
  if (committed_) return;
  MusicServiceBase::SharedCookies()->Replace(oldCookies_);
}

void AccountChange::Commit(std::shared_ptr<MusicServiceBase> newClient) {
  // The flag is set only after the switch: if SetCurrentAccount throws, the destructor still
  // restores the old cookies.
  AppState::SetCurrentAccount(std::move(newClient));
  committed_ = true;
}

}  // namespace Melodeck
