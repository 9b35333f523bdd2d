#pragma once
// Stands in for the platform's cookie container: the cookies the service has
// set, kept in libcurl's cookie engine so that domains, paths, expiry and
// redirect hops follow a well-kept implementation.
//
// Requests that use the store (HttpRequest::Cookies with CookieMode
// SendOnly or SendAndStore) attach its share handle, so they also share one
// connection and DNS cache. The store answers what the service client asks:
// the cookies for an address, the Cookie header for an address, the count,
// and a whole replace (from the cookie file).
//
// Thread-safe: every member takes the store's lock, the same lock libcurl
// takes while a request reads or stores cookies, so a Replace is atomic for
// every request and reader. Expired cookies are never returned or counted.
//
// Making one loads libcurl if nothing has yet: it throws HttpException
// (Transfer) when the library cannot be used.

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "Platform/Net/Cookie.h"

namespace Net {

class CurlShare;
struct CurlLibrary;
class Url;

class CookieStore {
 public:
  CookieStore();
  ~CookieStore();
  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

  // Every live cookie, ordered by domain, path and name.
  std::vector<Cookie> All() const;
  // The cookies a request to `url` carries, in the order of its Cookie
  // header (longer paths first, then longer domains, then by name). An
  // unparsable address has none.
  std::vector<Cookie> CookiesFor(std::string_view url) const;
  std::vector<Cookie> CookiesFor(const Url& url) const;
  // "name=value; name=value" for `url`, or the empty text.
  std::string CookieHeaderFor(std::string_view url) const;
  std::string CookieHeaderFor(const Url& url) const;
  std::size_t Count() const;

  // Makes `cookies` the whole content of the store, in one step. Throws
  // std::invalid_argument (leaving the store as it was) when one of them is
  // not well-formed. Cookies that have already expired are dropped.
  void Replace(std::span<const Cookie> cookies);
  void Clear() { Replace({}); }

  // For the HTTP client: the share handle requests attach.
  const std::shared_ptr<CurlShare>& Share() const noexcept { return share_; }

 private:
  std::vector<Cookie> All(const std::unique_lock<std::recursive_mutex>& held) const;

  std::shared_ptr<CurlShare> share_;
  const CurlLibrary& curl_;
  // An easy handle attached to the share, never performed: libcurl reads and
  // changes a share's cookie jar only through an easy handle. Used with the
  // share's cookie mutex held.
  CURL* handle_ = nullptr;
};

}  // namespace Net
