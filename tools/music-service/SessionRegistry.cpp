/*
 * Implements the registry's capped token tables. Each Issue or Open call draws a fresh random hex
 * value before taking the lock, then stores it under the mutex in the matching table. Each lookup
 * copies the stored value out, so callers never keep a pointer into a table after the lock is
 * released. OpenSession copies the sign-in cookie's account into the session table, so a library
 * session does not depend on its cookie staying in the sign-in table. Form keys are checked
 * against their issue time rather than removed, and ExpireAll leaves them in place.
 */
#include "tools/music-service/SessionRegistry.h"

#include "tools/music-service/Secrets.h"

namespace LocalService {
namespace {

// Sixteen bytes give the 128-bit tokens the header describes.
constexpr std::size_t TokenBytes = 16;
constexpr auto FormKeyLifetime = std::chrono::minutes(10);

}  // namespace

std::string SessionRegistry::IssueFormKey() {
  std::string key = RandomHex(TokenBytes);
  std::lock_guard lock(mutex_);
  formKeys_.Put(key, Clock::now());
  return key;
}

bool SessionRegistry::IsValidFormKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  const Clock::time_point* issued = formKeys_.Find(key);
  // A key passes any number of checks until ten minutes pass or 4096 newer keys push it out. For
  // example, a key issued at 0 s still passes at 599 s and fails at 600 s.
  return issued && Clock::now() - *issued < FormKeyLifetime;
}

std::string SessionRegistry::IssueChallenge(std::string account) {
  std::string id = RandomHex(TokenBytes);
  std::lock_guard lock(mutex_);
  challenges_.Put(id, Challenge{std::move(account)});
  return id;
}

SessionRegistry::ChallengeResult SessionRegistry::AnswerChallenge(std::string_view id, std::string_view account,
                                                                  std::string_view answer,
                                                                  std::string_view expectedAnswer) {
  std::lock_guard lock(mutex_);
  Challenge* challenge = challenges_.Find(id);
  // Three cases read as Unknown rather than WrongAnswer: an id issued for another account, an id
  // whose five tries are spent, or an id that was pushed out. The caller then restarts the
  // sign-in.
  if (!challenge || challenge->Account != account || challenge->AnswersLeft <= 0) return ChallengeResult::Unknown;
  if (SameSecret(answer, expectedAnswer)) {
    // A passed challenge is erased, so its id cannot be answered again.
    challenges_.Erase(id);
    return ChallengeResult::Passed;
  }
  // Five wrong answers take AnswersLeft from 5 to 0. A sixth attempt then meets the check above
  // and gets Unknown.
  --challenge->AnswersLeft;
  return ChallengeResult::WrongAnswer;
}

std::string SessionRegistry::OpenSignIn(std::string account) {
  std::string cookie = RandomHex(TokenBytes);
  std::lock_guard lock(mutex_);
  signIns_.Put(cookie, std::move(account));
  return cookie;
}

std::optional<std::string> SessionRegistry::SignInAccount(std::string_view signInCookie) {
  std::lock_guard lock(mutex_);
  const std::string* account = signIns_.Find(signInCookie);
  if (!account) return std::nullopt;
  return *account;
}

std::string SessionRegistry::OpenSession(std::string_view signInCookie) {
  std::string token = RandomHex(TokenBytes);
  std::lock_guard lock(mutex_);
  const std::string* account = signIns_.Find(signInCookie);
  // The token drawn above is dropped when the cookie is unknown. The empty string tells the caller
  // the browser is not signed in.
  if (!account) return {};
  sessions_.Put(token, *account);
  return token;
}

std::optional<std::string> SessionRegistry::SessionAccount(std::string_view token) {
  std::lock_guard lock(mutex_);
  // An empty token is refused without a table lookup.
  const std::string* account = token.empty() ? nullptr : sessions_.Find(token);
  if (!account) return std::nullopt;
  return *account;
}

std::string SessionRegistry::IssueMediaToken(std::string account, std::string songId) {
  std::string token = RandomHex(TokenBytes);
  std::lock_guard lock(mutex_);
  mediaTokens_.Put(token, MediaGrant{std::move(account), std::move(songId)});
  return token;
}

std::optional<SessionRegistry::MediaGrant> SessionRegistry::MediaSong(std::string_view token) {
  std::lock_guard lock(mutex_);
  const MediaGrant* grant = mediaTokens_.Find(token);
  if (!grant) return std::nullopt;
  return *grant;
}

void SessionRegistry::ExpireAll() {
  std::lock_guard lock(mutex_);
  signIns_.Clear();
  sessions_.Clear();
  mediaTokens_.Clear();
  challenges_.Clear();
}

}  // namespace LocalService
