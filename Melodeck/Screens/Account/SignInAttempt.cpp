#include "Melodeck/Screens/Account/SignInAttempt.h"

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/TrimWhiteSpace.h"
#include "Melodeck/Screens/Account/AccountChange.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadPool.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/Net/HttpException.h"

namespace Melodeck {
namespace {

// Stores the account name and password; on a failure the values stored
// before are put back (as far as the stores allow) and the error goes on.
void StoreCredentials(const SignInAttempt::Credentials& credentials) {
  const auto oldName = AppSettings::UserName();
  const auto oldPassword = AppSettings::Password();
  try {
    AppSettings::SetPassword(credentials.Password);
    AppSettings::SetUserName(credentials.AccountName);
  } catch (...) {
    try {
      AppSettings::SetPassword(oldPassword);
      AppSettings::SetUserName(oldName);
    } catch (const std::exception& error) {
      Foundation::Log(ScreenTexts::LogSignInFailed, error.what());
    }
    throw;
  }
}

// A session kept from an earlier sign-in (the cookies in the shared store,
// the client's token) lets the client sign in without sending the password,
// so it vouches only for the values stored with it. For other values it is
// set aside while the whole exchange checks them, and comes back unless they
// signed in.
class KeptSessionSetAside {
 public:
  explicit KeptSessionSetAside(MusicServiceBase& client)
      : client_(dynamic_cast<MusicService*>(&client)), cookies_(MusicServiceBase::SharedCookies()->All()) {
    if (client_) token_ = client_->SessionToken();
    MusicServiceBase::SharedCookies()->Clear();
    if (client_) client_->SetSessionToken({});
  }
  ~KeptSessionSetAside() {
    if (signedIn_) return;
    try {
      MusicServiceBase::SharedCookies()->Replace(cookies_);
      if (client_) client_->SetSessionToken(token_);
    } catch (const std::exception& error) {
      Foundation::Log(ScreenTexts::LogAccountNotRestored, error.what());
    }
  }
  KeptSessionSetAside(const KeptSessionSetAside&) = delete;
  KeptSessionSetAside& operator=(const KeptSessionSetAside&) = delete;

  // The new session stands: the kept one is dropped.
  void SignedIn() noexcept { signedIn_ = true; }

 private:
  MusicService* const client_;  // outlives this object
  std::vector<Net::Cookie> cookies_;
  std::string token_;
  bool signedIn_ = false;
};

bool AreStoredValues(const SignInAttempt::Credentials& credentials) {
  return AppSettings::UserName() == credentials.AccountName && AppSettings::Password() == credentials.Password;
}

// The alert's text for an error of the exchange: the messages of the client
// and the HTTP client name no secret (addresses without their query).
std::string ErrorText(const std::exception& error) {
  if (const auto* http = dynamic_cast<const Net::HttpException*>(&error)) {
    if (http->Kind() == Net::HttpErrorKind::Connect || http->Kind() == Net::HttpErrorKind::Timeout) {
      return std::string(ScreenTexts::ServiceUnreachableMessage) + " " + http->what();
    }
  }
  return error.what();
}

}  // namespace

std::optional<SignInAttempt::Credentials> SignInAttempt::Validate(std::string_view accountName,
                                                                  std::string_view password) {
  const std::string_view name = TrimWhiteSpace(accountName);
  if (name.empty() || password.empty()) return std::nullopt;
  return Credentials{std::string(name), std::string(password)};
}

bool SignInAttempt::Start(Credentials credentials, Finished finished) {
  // `finished` moves on to the main thread with the outcome: what it holds
  // (the caller's views) is released there, never on the pool's thread.
  return Foundation::ThreadPool::Shared().QueueWorkItem(
      [credentials = std::move(credentials), finished = std::move(finished)]() mutable {
        Outcome outcome = Run(credentials);
        Foundation::NSRunLoop::Main().InvokeAsync(
            [finished = std::move(finished), outcome = std::move(outcome)] { finished(outcome); });
      });
}

SignInAttempt::Outcome SignInAttempt::Run(const Credentials& credentials) {
  std::unique_ptr<AccountChange> change;
  try {
    const std::string cookieFile = MusicServiceBase::CookieFileFor(credentials.AccountName).string();
    std::shared_ptr<MusicServiceBase> client = AppState::CurrentAccount();
    if (!client) {
      client = std::make_shared<MusicService>(cookieFile);
      AppState::SetCurrentAccount(client);
    } else if (client->CookieFile() != cookieFile) {
      change = std::make_unique<AccountChange>(client);
      auto newClient = std::make_shared<MusicService>(cookieFile);
      change->PrepareClient(*newClient);
      client = std::move(newClient);
    }
    // Held until the kept session is back: it would otherwise be set aside
    // and given back over the session that the stored account's sign-in
    // (at start-up) may be establishing on this client meanwhile. `client`
    // keeps its share until the turn is let go: once current (the commit),
    // the app's stop may release the client's other share at any moment.
    std::unique_lock<std::recursive_mutex> turn;
    if (auto* service = dynamic_cast<MusicService*>(client.get())) turn = service->WaitForSignInTurn();
    // Destroyed before `change` on a failure: the store holds the old
    // account's cookies again once the change gives them back.
    std::optional<KeptSessionSetAside> keptSession;
    if (!AreStoredValues(credentials)) keptSession.emplace(*client);
    bool signedIn = false;
    client->SignIn(credentials.AccountName, credentials.Password, [&signedIn](bool result) { signedIn = result; });
    if (!signedIn) throw MusicServiceError(MusicServiceError::Kind::NoReply, std::string(ScreenTexts::SignInFailedMessage));
    if (keptSession) keptSession->SignedIn();
    StoreCredentials(credentials);
    if (change) change->Commit(client);
    Foundation::Log(ScreenTexts::LogSignInSucceeded, credentials.AccountName);
    return {true, {}};
  } catch (const std::exception& error) {
    // The new client (if any) goes here, on this thread; the old account's
    // state comes back with the change's destruction.
    change.reset();
    Foundation::Log(ScreenTexts::LogSignInFailed, error.what());
    return {false, ErrorText(error)};
  }
}

}  // namespace Melodeck
