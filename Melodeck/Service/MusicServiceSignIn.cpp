// MusicService: the sign-in exchange.

#include <atomic>
#include <filesystem>
#include <mutex>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Service/CallCount.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/NetworkActivityScope.h"
#include "Melodeck/Service/NetworkReachabilityHelper.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/Net/HttpException.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
namespace P = Protocol;

constexpr auto kChallengePollInterval = 100ms;

std::mutex promptMutex;
std::shared_ptr<ChallengePrompt> challengePrompt;

std::shared_ptr<ChallengePrompt> CurrentPrompt() {
  const std::lock_guard lock(promptMutex);
  return challengePrompt;
}

Net::FormField Field(std::string_view name, std::string_view value) {
  return {std::string(name), std::string(value)};
}

const char* StatusText(NetworkStatus status) noexcept {
  switch (status) {
    case NetworkStatus::NotReachable: return "not reachable";
    case NetworkStatus::ReachableViaCarrierDataNetwork: return "carrier data";
    case NetworkStatus::ReachableViaWiFiNetwork: return "Wi-Fi";
  }
  return "unknown";
}

// Set while this thread runs a sign-in exchange: its own requests (the
// status request that checks the new session) never sign in again.
thread_local int signInDepth = 0;

class SignInScope {
 public:
  SignInScope() noexcept { ++signInDepth; }
  ~SignInScope() { --signInDepth; }
  SignInScope(const SignInScope&) = delete;
  SignInScope& operator=(const SignInScope&) = delete;
};

// What the user answers, handed from the main thread to the worker.
struct ChallengeWait {
  std::mutex mutex;
  std::string answer;
  std::atomic<bool> done{false};
};

}  // namespace

void MusicService::SetChallengePrompt(std::shared_ptr<ChallengePrompt> prompt) {
  const std::lock_guard lock(promptMutex);
  challengePrompt = std::move(prompt);
}

std::shared_ptr<ChallengePrompt> MusicService::GetChallengePrompt() { return CurrentPrompt(); }

void MusicService::SignIn(const std::string& accountName, const std::string& password, DoneCallback done) {
  const bool result = SignInCore(accountName, password);
  if (done) done(result);
}

bool MusicService::SignInCore(const std::string& accountName, const std::string& password) {
  // For WaitForRefreshes: a pause ends the exchange's requests (they carry
  // PauseStop), and an account change waits until it has ended.
  const CallCount counted(refreshLock_, callsUnderWay_, callsDone_);
  const auto turn = WaitForSignInTurn();
  const NetworkActivityScope activity;
  const SignInScope inSignIn;
  const std::string tokenPage = Address(P::TokenPagePath);

  // Quick path: a session kept from an earlier run.
  if (SharedCookies()->Count() > 0) {
    Foundation::Log(ServiceTexts::LogSignInWithStoredCookies, accountName);
    try {
      SetSessionToken(GetSessionToken(tokenPage));
    } catch (const Net::HttpException& error) {
      // The full exchange below reports an unreachable service.
      Foundation::Log(ServiceTexts::LogSignInWithStoredCookies, error.what());
    }
    if (!SessionToken().empty() && RefreshLibrary()) {
      // Kept for the next start too: after an answered second step this is
      // how the exchange ends, and its cookies must not be lost.
      SetIsSignedIn(true);
      SaveCookiesOrLog();
      return true;
    }
    // An expired session: its token must not outlive it.
    SetSessionToken({});
  }
  return SignInWithForms(accountName, password, true);
}

bool MusicService::SignInWithForms(const std::string& accountName, const std::string& password, bool thenRefresh) {
  const SignInScope inSignIn;
  const std::string tokenPage = Address(P::TokenPagePath);
  Foundation::Log(ServiceTexts::LogSignInReachability, StatusText(NetworkReachabilityHelper::InternetConnectionStatus()));

  std::string hiddenValue;
  try {
    Net::HttpRequest signInPage;
    signInPage.Url = Address(P::SignInPagePath);
    signInPage.Headers.Add("User-Agent", std::string(ServiceTexts::UserAgent));
    signInPage.NoDataTimeout = 30s;
    signInPage.TotalTimeout = SignInStepDeadline;
    signInPage.Cookies = Net::CookieMode::SendAndStore;
    signInPage.CookieJar = SharedCookies();
    signInPage.Abort = PauseStop();
    hiddenValue = ExtractFormValue(P::HiddenValueField, ReadResponse(signInPage));
  } catch (const Net::HttpException& error) {
    if (error.Kind() == Net::HttpErrorKind::Connect) ShowConnectionAlert();
    throw;
  }

  const Net::FormFields form = {
      Field(P::FlowField, P::FlowValue),
      Field(P::MobileField, P::OneValue),
      Field(P::LocaleField, ""),
      Field(P::VersionField, P::VersionValue),
      Field(P::ContinueField, tokenPage),
      Field(P::FollowUpField, tokenPage),
      Field(P::ServiceField, P::ServiceValue),
      Field(P::LayoutField, P::LayoutValue),
      Field(P::ReferrerField, ""),
      Field(P::OriginField, ""),
      Field(P::HiddenValueField, hiddenValue),
      Field(P::AccountField, accountName),
      Field(P::PasswordField, password),
      Field(P::PersistentCookieField, P::PersistentCookieValue),
      Field(P::RememberField, P::OneValue),
      Field(P::ClientField, P::ClientValue),
      Field(P::NoteField, ""),
  };
  const std::string reply = PostFormWithClient(Address(P::SignInFormPath), form);

  if (reply.find(P::SignInRefusedMark) != std::string::npos) {
    throw MusicServiceError(MusicServiceError::Kind::SignInRefused, std::string(ServiceTexts::SignInRefusedMessage));
  }
  if (reply.find(P::ChallengeMark) != std::string::npos) {
    const std::string answer = AskChallengeAnswer();
    if (!answer.empty()) {
      const std::string challengeId = ExtractFormValue(P::ChallengeIdField, reply);
      const Net::FormFields challenge = {
          Field(P::ReferrerField, ""),
          Field(P::OriginField, ""),
          Field(P::ChallengeIdField, challengeId),
          Field(P::ChallengeAccountField, accountName),
          Field(P::ChallengeAnswerField, answer),
          Field(P::ChallengeKindField, P::ChallengeKindValue),
          Field(P::PersistentCookieField, P::PersistentCookieValue),
      };
      PostFormWithClient(Address(P::ChallengeFormPath), challenge);
      const Net::FormFields followUp = {
          Field(P::LocaleField, ""),
          Field(P::ChallengeIdField, P::FlowValue),
          Field(P::PersistentCookieField, P::PersistentCookieValue),
          Field(P::MobileField, P::OneValue),
          Field(P::RememberField, P::OneValue),
          Field(P::HiddenValueField, hiddenValue),
          Field(P::FollowUpField, tokenPage),
          Field(P::OriginField, ""),
          Field(P::ReferrerField, ""),
          Field(P::ContinueField, tokenPage),
          Field(P::VersionField, P::VersionValue),
          Field(P::ClientField, P::ClientValue),
      };
      PostFormWithClient(Address(P::SignInFormPath), followUp);
      return SignInCore(accountName, password);
    }
  }

  // Signed in (a cancelled second step goes on as the service allows).
  if (SessionToken().empty()) SetSessionToken(GetSessionToken(tokenPage));
  // The session is checked by the status request; its answer is not used
  // here, the refresh below asks again.
  ReadLibraryState(PauseStop());
  SetIsSignedIn(true);
  SaveCookiesOrLog();
  return thenRefresh ? RefreshLibrary() : true;
}

bool MusicService::IsSessionEnded(const std::exception& error) noexcept {
  const auto* http = dynamic_cast<const Net::HttpException*>(&error);
  return http && http->Kind() == Net::HttpErrorKind::Status && http->Status() == P::SessionEndedStatus;
}

std::string MusicService::SendInSession(const std::string& sessionToken,
                                        const std::function<std::string(const std::string& sessionToken)>& send) {
  try {
    return send(sessionToken);
  } catch (const Net::HttpException& error) {
    if (!IsSessionEnded(error) || signInDepth > 0 || RefreshStopping()) throw;
    if (!RenewSession(sessionToken)) {
      ShowSessionEndedAlert();
      throw;
    }
  }
  return send(SessionToken());
}

bool MusicService::RenewSession(const std::string& staleToken) {
  if (signInDepth > 0 || RefreshStopping()) return false;
  const std::string accountName = AppSettings::UserName().value_or("");
  const std::string password = AppSettings::Password().value_or("");
  // The stored account is this client's only when the cookie files agree
  // (a client without a file, made by hand, is taken at its word).
  if (accountName.empty() || password.empty()) return false;
  if (!CookieFile().empty() && std::filesystem::path(CookieFile()) != CookieFileFor(accountName)) return false;
  const auto turn = WaitForSignInTurn();
  if (SessionToken() != staleToken) return true;  // renewed by another request while this one waited
  Foundation::Log(ServiceTexts::LogSessionRenewal, accountName);
  const NetworkActivityScope activity;
  try {
    SetSessionToken({});
    if (SignInWithForms(accountName, password, false)) return true;
  } catch (const std::exception& error) {
    Foundation::Log(ServiceTexts::LogSessionNotRenewed, error.what());
  }
  // The old token stays: every later request meets the ended session and
  // tries once more.
  if (SessionToken().empty()) SetSessionToken(staleToken);
  return false;
}

std::unique_lock<std::recursive_mutex> MusicService::WaitForSignInTurn() {
  std::unique_lock turn(signInTurn_, std::try_to_lock);
  if (!turn.owns_lock()) {
    Foundation::Log(ServiceTexts::LogSignInWaits, "another sign-in of this client is under way");
    turn.lock();
  }
  return turn;
}

void MusicService::SaveCookiesOrLog() {
  try {
    SaveCookies();
  } catch (const std::exception& error) {
    // The sign-in stands; the next start simply signs in afresh.
    Foundation::Log(ServiceTexts::LogCookiesNotSaved, error.what());
  }
}

std::string MusicService::GetSessionToken(const std::string& tokenPageAddress) {
  for (const Net::Cookie& cookie : SharedCookies()->CookiesFor(Address(P::CookieDomainPath))) {
    if (cookie.Name == P::SessionCookieName) return cookie.ToString();
  }
  const Net::HttpRequest request = CreateWebRequest(tokenPageAddress, {});
  for (const Net::Cookie& cookie : Http().Send(request).ReplyCookies()) {
    const std::string pair = cookie.ToString();
    if (pair.find(P::SessionCookieMark) != std::string::npos) return pair;
  }
  return {};
}

std::string MusicService::AskChallengeAnswer() const {
  const auto prompt = CurrentPrompt();
  if (!prompt) {
    Foundation::Log(ServiceTexts::LogNoChallengePrompt, "the second step counts as cancelled");
    return {};
  }
  auto wait = std::make_shared<ChallengeWait>();
  Foundation::NSRunLoop::Main().InvokeAsync([prompt, wait] {
    prompt->Ask([wait](std::optional<std::string> answer) {
      {
        const std::lock_guard lock(wait->mutex);
        if (answer) wait->answer = std::move(*answer);
      }
      wait->done = true;
    });
  });
  Foundation::Clock& clock = Foundation::CurrentClock();
  while (!wait->done) {
    // A main queue that has stopped will never show the question, and an
    // account change does not wait for an answer to this one's.
    if (Foundation::NSRunLoop::Main().IsStopped() || paused_) return {};
    clock.SleepFor(kChallengePollInterval);
  }
  const std::lock_guard lock(wait->mutex);
  return wait->answer;
}

}  // namespace Melodeck
