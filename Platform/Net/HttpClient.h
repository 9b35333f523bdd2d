#pragma once
// Stands in for the platform's URL loading and the class library's HTTP
// client: synchronous HTTP and HTTPS over libcurl on the caller's thread.
//
// Every request gets its own libcurl handles, with signals off, the
// request's connect and no-data time-outs, TLS verification on, only http
// and https allowed (plain http only to a loopback host, for requests and
// redirects alike), our User-Agent unless the request names one, and
// redirects followed hop by hop under the request's redirect policy. Plain
// http never goes through a proxy, whatever the environment says; https
// goes through the one http_proxy/https_proxy/ALL_PROXY names, as a tunnel.
// Requests without cookies share this client's connection and DNS cache;
// requests with cookies share their cookie store's (see CookieStore).
// A reply with status 400 or above is an HttpException of kind Status.
// A request carrying an AbortSignal fails with kind Aborted within 100 ms
// of the signal, in any phase (see AbortSignal.h).
//
// Thread-safe: any number of threads may send through one client at once.
// Streams it opened may outlive it. Making a client is free: the network
// library is loaded, and the client's share handle made, at its first
// request, which throws HttpException (Transfer) if the library cannot be
// used.

#include <memory>
#include <mutex>
#include <string_view>

#include "Platform/Net/HttpRequest.h"
#include "Platform/Net/HttpResponse.h"
#include "Platform/Net/HttpResponseStream.h"

namespace Net {

class CurlShare;

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request and reads the whole reply. Throws HttpException.
  HttpResponse Send(const HttpRequest& request) const;
  // Sends the request and returns once the final reply's header is in; the
  // body is read from the stream. Throws HttpException.
  HttpResponseStream Open(const HttpRequest& request) const;

  static std::string_view DefaultUserAgent() noexcept;

  // The most connections that all requests of the process keep open to one
  // host (scheme, host and port) at a time; a request over it waits for a
  // place (as for its reply: within its no-data time-out and deadline, and
  // its AbortSignal ends the wait). 0, the initial value: no limit. A
  // lowered limit lets connections already open run on.
  static void SetDefaultConnectionLimit(int perHost) noexcept;
  static int DefaultConnectionLimit() noexcept;

 private:
  // Made by the first request without cookies (a failure is retried by the
  // next one). A plain lock, not std::call_once: a call_once whose function
  // throws may leave its flag taken for good where the once is built on
  // pthread_once (so under ThreadSanitizer), and the next request would hang.
  std::shared_ptr<CurlShare> Share() const;

  mutable std::mutex shareMutex_;
  mutable std::shared_ptr<CurlShare> share_;  // guarded by shareMutex_; set once
};

}  // namespace Net
