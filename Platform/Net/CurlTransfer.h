#pragma once
// Internal to Platform/Net: one request's libcurl handles, driven on the
// caller's thread.
//
// A transfer owns one easy handle and one multi handle of its own; it runs
// libcurl's multi loop itself in short polls, which is how it applies the
// no-data time-out, the low-speed rule and the overall deadline (all on
// Foundation::CurrentClock(), so tests can drive them) and
// how a streamed body is read a piece at a time. The request's AbortSignal
// wakes that poll and is checked before every step. Redirects are followed here,
// hop by hop, so each hop's address is checked, the redirect policy asked and
// the Cookie header recomputed before anything is sent.
//
// Not thread-safe: one thread at a time (it may change between calls).

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Platform/Foundation/Clock.h"
#include "Platform/Net/CurlLibrary.h"
#include "Platform/Net/HostConnectionLimit.h"
#include "Platform/Net/HttpRequest.h"
#include "Platform/Net/HttpResponseHead.h"

namespace Net {

class CurlShare;
class Url;

class CurlTransfer {
 public:
  // Throws HttpException (InvalidRequest) for a request the client refuses.
  CurlTransfer(std::shared_ptr<CurlShare> share, HttpRequest request);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Sends the request, following redirects, until the final reply's header
  // is in. Throws HttpException, for a status of 400 or above too.
  void Start();
  const HttpResponseHead& Head() const noexcept { return head_; }

  // Up to buffer.size() bytes of the body; 0 at its end. Blocks until some
  // bytes came; throws HttpException on a time-out or a broken transfer
  // (after handing out every byte that did arrive).
  std::size_t Read(std::span<std::byte> buffer);
  // Appends body bytes to `body` until the body ends (true) or `body` holds
  // more than `limit` bytes (false). Throws as Read does.
  bool ReadInto(std::string& body, std::size_t limit);

 private:
  void Configure();
  Url CheckedAddress(const std::string& address, bool redirected) const;
  void BeginHop(const Url& url);
  void EndHop() noexcept;
  // Runs libcurl until `ready()` or the transfer ended; throws Timeout when
  // no data came for NoDataTimeout, the low-speed rule is broken or the
  // deadline passed.
  template <typename Ready>
  void Drive(Ready ready);
  // Throws Timeout once the deadline passed or the low-speed window that
  // `waited` closes moved too few bytes.
  void CheckSpeedAndDeadline(Foundation::Duration waited, Foundation::MonoTime now);
  void FillPending();
  // Throws HttpErrorKind::Aborted once the request's AbortSignal fired.
  void ThrowIfAborted() const;
  void ThrowIfFailed() const;
  [[noreturn]] void ThrowFailure() const;

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);

  const CurlLibrary& curl_;
  std::shared_ptr<CurlShare> share_;
  HttpRequest request_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* headerList_ = nullptr;
  bool attached_ = false;
  // The current hop's place among its host's connections; given back when
  // the hop ends.
  HostConnectionLimit::Slot hostSlot_;
  char errorText_[CURL_ERROR_SIZE] = {};

  // The current hop.
  std::string address_;
  HttpMethod method_ = HttpMethod::Get;
  std::string cookieHeader_;
  HttpHeaders hopHeaders_;
  bool headerDone_ = false;
  bool discardBody_ = false;
  bool transferDone_ = false;
  CURLcode result_ = CURLE_OK;
  Foundation::MonoTime lastData_{};
  // Every header and body byte received, for the low-speed rule; written by
  // libcurl's callbacks, which run inside this object's calls.
  std::uint64_t bytesReceived_ = 0;
  // The low-speed rule's current window: time spent waiting in Drive and
  // bytesReceived_ when it opened.
  Foundation::Duration slowWindowWaited_{};
  std::uint64_t slowWindowBytes_ = 0;
  // Set by Start() when the request has a TotalTimeout.
  std::optional<Foundation::MonoTime> deadline_;

  // Body bytes received and not yet read; filled only while it is empty.
  std::string pending_;
  std::size_t pendingRead_ = 0;
  bool paused_ = false;

  HttpResponseHead head_;
};

}  // namespace Net
