#pragma once
// Internal to Platform/Net: one libcurl share handle and its locks.
//
// Every request attaches a share, so the requests of one share reuse each
// other's connections, DNS answers and TLS sessions; a share made with
// cookies also holds one cookie jar (the CookieStore's). libcurl calls the
// lock functions from whatever thread runs a request; each kind of shared
// data has its own mutex. The cookie mutex is recursive so the cookie store
// can hold it across several libcurl calls (an atomic replace) while libcurl
// takes it again inside each call.
//
// Lifetime: every easy handle attached to the share must be detached before
// the share goes; holders keep it alive through std::shared_ptr.
//
// Making one loads libcurl if nothing has yet (CurlLibrary::Get), so it
// throws HttpException (Transfer) when the library cannot be used.

#include <curl/curl.h>

#include <array>
#include <mutex>

#include "Platform/Net/CurlLibrary.h"

namespace Net {

class CurlShare {
 public:
  enum class Cookies { Without, With };

  explicit CurlShare(Cookies cookies);
  ~CurlShare();
  CurlShare(const CurlShare&) = delete;
  CurlShare& operator=(const CurlShare&) = delete;

  CURLSH* Handle() const noexcept { return handle_; }
  // The mutex libcurl locks for the cookie jar.
  std::recursive_mutex& CookieMutex() noexcept { return mutexes_[CURL_LOCK_DATA_COOKIE]; }

 private:
  static void Lock(CURL* easy, curl_lock_data data, curl_lock_access access, void* self);
  static void Unlock(CURL* easy, curl_lock_data data, void* self);

  const CurlLibrary& curl_;
  std::array<std::recursive_mutex, CURL_LOCK_DATA_LAST> mutexes_;
  CURLSH* handle_ = nullptr;
};

}  // namespace Net
