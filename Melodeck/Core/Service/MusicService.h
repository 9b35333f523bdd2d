#pragma once
// The client of the music-library service: the base address, the session
// token, the sign-in transport (web pages whose cookies go into the shared
// cookie store), the stream address and the song request, and the three
// alerts.
//
// The sign-in exchange (MusicServiceSignIn.cpp) runs on the caller's worker
// thread; the library refresh is the operation that completes this class
// (RefreshLibrary stays abstract here).
// Thread-safe as MusicServiceBase says; the session token has its own lock.

#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "Melodeck/Core/Service/ChallengePrompt.h"
#include "Melodeck/Core/Service/MusicServiceBase.h"
#include "Platform/Net/FormEncoding.h"

namespace Melodeck {

class MusicService : public MusicServiceBase {
 public:
  // Reads the cookie file at `cookieFile` (none when empty). The base
  // address is the service address setting at this moment.
  explicit MusicService(std::string cookieFile = {});

  // The service's base address; every fixed service address derives from it.
  const std::string& BaseAddress() const noexcept { return baseAddress_; }
  // The session token, "name=value", appended to every library address; ""
  // until a sign-in sets it.
  std::string SessionToken() const;
  void SetSessionToken(std::string token);

  Net::HttpRequest CreateSongRequest(const std::string& streamAddress, std::int64_t offset) override;
  std::string GetStreamUrl(const std::string& songId) override;
  void NotSupported1() override;
  void NotSupported2() override;
  void NotSupported3() override;
  void NotSupported4() override;

  // --- Sign-in -------------------------------------------------------------

  void SignIn(const std::string& accountName, const std::string& password, DoneCallback done) override;
  // The exchange: true when signed in and a library refresh was started or
  // joined. Throws MusicServiceError (SignInRefused, with
  // ServiceTexts::SignInRefusedMessage) for a refused account name or
  // password, Net::HttpException when a page cannot be loaded, and JSON
  // errors for a bad status reply. Never on the main thread: a second step
  // waits for the user's answer there.
  bool SignInCore(const std::string& accountName, const std::string& password);
  // The session token, "name=value": the session cookie the store holds for
  // the service, else the first fitting cookie the token page sets; "".
  std::string GetSessionToken(const std::string& tokenPageAddress);

  // Who asks the user for a second-step answer; without one the step counts
  // as cancelled. Any thread.
  static void SetChallengePrompt(std::shared_ptr<ChallengePrompt> prompt);

  // --- Library transport --------------------------------------------------

  // The fields form-encoded in order and posted with Post.
  std::string PostForm(const std::string& address, std::span<const Net::FormField> fields) const;
  static std::string EncodeFormPair(std::string_view name, std::string_view value) {
    return Net::EncodeFormPair(name, value);
  }

  // --- Sign-in transport: web pages, cookies kept in the shared store ---------

  // A page request: our User-Agent, page Accept and language headers,
  // redirects followed (never re-posting a form to another host),
  // compressed replies decoded, the shared cookie store's cookies sent and
  // the reply's kept; the Referer header when `referer` is not empty.
  Net::HttpRequest CreateWebRequest(const std::string& address, std::string_view referer) const;
  // Posts the form-encoded fields with CreateWebRequest and returns the page.
  std::string PostFormWithClient(const std::string& address, std::span<const Net::FormField> fields) const;
  std::string PostFormWithClient(const std::string& address, std::string_view referer,
                                 std::span<const Net::FormField> fields) const;
  // Runs a page request and returns the reply's body. Throws
  // Net::HttpException.
  std::string ReadResponse(const Net::HttpRequest& request) const;

  // --- Alerts, posted to the main thread ----------------------------------

  void ShowConnectionAlert() const;
  void ShowNoReplyAlert() const;
  void ShowStreamRefusedAlert() const;

 private:
  // Shows the question on the main thread and waits for the answer, polling
  // every 100 ms; "" when the user cancelled (or nobody can ask).
  std::string AskChallengeAnswer() const;
  void SaveCookiesOrLog();
  std::string Address(std::string_view path) const { return baseAddress_ + std::string(path); }

  const std::string baseAddress_;
  mutable std::mutex tokenMutex_;
  std::string sessionToken_;
};

}  // namespace Melodeck
