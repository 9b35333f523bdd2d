/*
 * Wraps one libcurl share handle so that several requests reuse cached connections, DNS answers,
 * TLS sessions and public-suffix data, and optionally one cookie jar. The constructor registers
 * the static Lock and Unlock callbacks with `this` as their user data; libcurl then calls them
 * with the kind of data it is about to touch, and they lock the matching entry of mutexes_. The
 * destructor releases the handle, so no easy handle may still use it by then.
 */
#include "Platform/Net/CurlShare.h"

#include <stdexcept>

namespace Net {

// CurlLibrary::Get() runs first, in the initialiser list, so a library that cannot be loaded
// throws its HttpException before any handle exists.
CurlShare::CurlShare(Cookies cookies) : curl_(CurlLibrary::Get()) {
  handle_ = curl_.ShareInit();
  if (handle_ == nullptr) throw std::runtime_error("cannot create a libcurl share handle");
  // The && chain stops at the first option libcurl rejects. The lock functions and the user data
  // are set before any CURLSHOPT_SHARE, so every shared kind is guarded from the start.
  bool ok = curl_.ShareSetopt(handle_, CURLSHOPT_LOCKFUNC, &CurlShare::Lock) == CURLSHE_OK &&
            curl_.ShareSetopt(handle_, CURLSHOPT_UNLOCKFUNC, &CurlShare::Unlock) == CURLSHE_OK &&
            curl_.ShareSetopt(handle_, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
            curl_.ShareSetopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
            curl_.ShareSetopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK &&
            curl_.ShareSetopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) == CURLSHE_OK &&
            curl_.ShareSetopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_PSL) == CURLSHE_OK;
  // The cookie jar is shared only on request; without it, each easy handle with cookies on keeps
  // its own.
  if (ok && cookies == Cookies::With) {
    ok = curl_.ShareSetopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK;
  }
  // A constructor that throws runs no destructor, so the handle is released here before throwing.
  if (!ok) {
    curl_.ShareCleanup(handle_);
    throw std::runtime_error("cannot set up a libcurl share handle");
  }
}

CurlShare::~CurlShare() { curl_.ShareCleanup(handle_); }

// The access kind (shared or single) is ignored: every lock is exclusive. A data kind outside the
// array is neither locked nor unlocked, so Lock and Unlock stay paired.
void CurlShare::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  if (data >= 0 && data < CURL_LOCK_DATA_LAST) static_cast<CurlShare*>(self)->mutexes_[data].lock();
}

void CurlShare::Unlock(CURL*, curl_lock_data data, void* self) {
  if (data >= 0 && data < CURL_LOCK_DATA_LAST) static_cast<CurlShare*>(self)->mutexes_[data].unlock();
}

}  // namespace Net
