#pragma once
// What the HTTP client is to send: a plain value the caller fills in.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Net/HttpHeaders.h"

namespace Net {

class AbortSignal;
class CookieStore;

enum class HttpMethod { Get, Post };

enum class CookieMode {
  None,          // no Cookie header, reply cookies ignored (song bytes)
  SendOnly,      // the store's cookies for each hop's address; reply cookies ignored (library requests)
  SendAndStore,  // libcurl's engine sends the store's cookies and keeps the reply's (sign-in pages)
};

// One redirect the client is about to follow.
struct RedirectHop {
  std::string From;  // the address that answered with the redirect
  std::string To;    // the address the next request goes to
  int Status = 0;    // 301, 302, 303, 307 or 308
  HttpMethod Method = HttpMethod::Get;  // of the next request
  bool ResendsBody = false;             // the next request carries the body again (307, 308)
};

// Decides whether a redirect is followed; false makes the request fail with
// HttpErrorKind::RedirectRefused. Called on the requesting thread.
using RedirectPolicy = std::function<bool(const RedirectHop&)>;

// The default policy: follows every redirect except one that would send the
// request's body (a form with a password, say) to another origin: another
// scheme, host or port, which may be another program on the same machine.
bool RefuseBodyToOtherOrigin(const RedirectHop& hop);

struct HttpRequest {
  HttpMethod Method = HttpMethod::Get;
  // An absolute http or https address; plain http only to a loopback host.
  std::string Url;
  // Sent in order on every hop. Host, Content-Length, Cookie and
  // Transfer-Encoding are the client's own and refused here; User-Agent
  // defaults to HttpClient::DefaultUserAgent().
  HttpHeaders Headers;
  // Sent with Post.
  std::string Body;

  // For making the connection (TLS handshake included).
  std::chrono::milliseconds ConnectTimeout{15'000};
  // The longest wait for the next byte of the reply; it also bounds a wait
  // for the connection. A streamed reply applies it to each read.
  std::chrono::milliseconds NoDataTimeout{30'000};
  // The low-speed rule: a transfer that, while it waits for the network,
  // moves fewer than LowSpeedBytesPerSecond bytes a second on average over
  // LowSpeedTime ends as a time-out, so a trickle (a byte every few seconds,
  // each resetting the no-data wait) cannot hold it for ever. Time a streamed
  // reply's reader spends away from the stream does not count.
  std::size_t LowSpeedBytesPerSecond = 1024;
  std::chrono::milliseconds LowSpeedTime{60'000};
  // When positive, the whole exchange (redirects and body included) ends as
  // a time-out once this long has passed since it began, however fast the
  // bytes come. Zero: no overall limit (a song's body, read as it plays).
  std::chrono::milliseconds TotalTimeout{0};

  bool FollowRedirects = true;
  int MaxRedirects = 10;
  RedirectPolicy OnRedirect = RefuseBodyToOtherOrigin;

  CookieMode Cookies = CookieMode::None;
  // Required unless Cookies is None.
  std::shared_ptr<CookieStore> CookieJar;

  // Ask for a compressed reply (any coding libcurl decodes: gzip, deflate,
  // brotli) and decode it.
  bool AcceptCompressed = false;
  // The longest body HttpClient::Send buffers.
  std::size_t MaxBodyBytes = std::size_t{64} << 20;

  // When set and fired, the transfer fails with HttpErrorKind::Aborted
  // within 100 ms, whatever it is waiting for (see AbortSignal).
  std::shared_ptr<AbortSignal> Abort;
};

}  // namespace Net
