#pragma once
// The client of the music-library service: the base address, the session
// token, the sign-in transport (web pages whose cookies go into the shared
// cookie store), the stream address and the song request, and the three
// alerts.
//
// The sign-in exchange and the library refresh are the operations that make
// this class complete (RefreshLibrary and SignIn stay abstract here).
// Thread-safe as MusicServiceBase says; the session token has its own lock.

#include <mutex>
#include <span>
#include <string>
#include <string_view>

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
  const std::string baseAddress_;
  mutable std::mutex tokenMutex_;
  std::string sessionToken_;
};

}  // namespace Melodeck
