/*
 * Wraps libcurl's URL handle API. TryParse and Resolve fill a handle, and FromHandle reads its
 * parts back into a Url with lower-cased scheme and host, a numeric port and a path of at least
 * "/". Each handle and each libcurl string is owned by a unique_ptr whose deleter calls the loaded
 * library, so early returns release them. IsLoopbackHost uses only string checks and inet_pton.
 */
#include "Platform/Net/Url.h"

#include <arpa/inet.h>

#include <memory>

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Net/CurlLibrary.h"
#include "Platform/Net/HttpException.h"

namespace Net {
namespace {

// Only made once the library is loaded, so Get() cannot throw in these.
struct UrlHandleDeleter {
  void operator()(CURLU* handle) const noexcept { CurlLibrary::Get().UrlCleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

struct CurlStringDeleter {
  void operator()(char* text) const noexcept { CurlLibrary::Get().Free(text); }
};

// Copies one part out and frees libcurl's buffer; nullopt when libcurl reports an error or no such
// part.
std::optional<std::string> GetPart(const CurlLibrary& curl, CURLU* handle, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl.UrlGet(handle, part, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
  const std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

// The loaded library, or null where it cannot be used.
const CurlLibrary* LoadedLibrary() noexcept {
  // Get() throws HttpException when libcurl cannot be loaded; that becomes null, so parsing finds
  // no address.
  try {
    return &CurlLibrary::Get();
  } catch (const HttpException&) {
    return nullptr;
  }
}

}  // namespace

bool IsLoopbackHost(std::string_view host) noexcept {
  // Brackets are stripped so "[::1]", as Host() keeps it, reaches inet_pton as "::1".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.size() == 9) {
    bool localhost = true;
    for (std::size_t i = 0; i < 9; ++i) {
      const auto c = static_cast<unsigned char>(host[i]);
      // OR-ing 0x20 folds ASCII upper case to lower, so "LocalHost" matches the lower-case
      // reference.
      localhost = localhost && (c | 0x20) == static_cast<unsigned char>("localhost"[i]);
    }
    if (localhost) return true;
  }
  // 45 characters is the longest textual IPv6 address; the zeroed 46-byte buffer keeps the
  // terminating NUL inet_pton needs.
  if (host.empty() || host.size() > 45) return false;
  char literal[46] = {};
  host.copy(literal, host.size());
  in_addr v4{};
  if (inet_pton(AF_INET, literal, &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, literal, &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

bool Url::IsLoopback() const noexcept { return IsLoopbackHost(host_); }

std::optional<Url> Url::FromHandle(void* opaque) {
  auto* handle = static_cast<CURLU*>(opaque);
  const CurlLibrary& curl = CurlLibrary::Get();
  auto text = GetPart(curl, handle, CURLUPART_URL);
  auto scheme = GetPart(curl, handle, CURLUPART_SCHEME);
  auto host = GetPart(curl, handle, CURLUPART_HOST);
  // CURLU_DEFAULT_PORT makes libcurl supply the scheme's port when none is written, e.g. 443 for
  // https; with no port at all port_ stays 0.
  auto port = GetPart(curl, handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = GetPart(curl, handle, CURLUPART_PATH);
  if (!text || !scheme || !host || host->empty()) return std::nullopt;
  Url url;
  url.text_ = std::move(*text);
  url.scheme_ = Foundation::AsciiLower(*scheme);
  url.host_ = Foundation::AsciiLower(*host);
  url.port_ = 0;
  if (port) {
    for (const char c : *port) {
      if (c < '0' || c > '9' || url.port_ > 65535) return std::nullopt;
      url.port_ = url.port_ * 10 + (c - '0');
    }
  }
  url.path_ = path && !path->empty() ? std::move(*path) : std::string("/");
  return url;
}

std::optional<Url> Url::TryParse(std::string_view text) {
  const CurlLibrary* library = LoadedLibrary();
  if (library == nullptr) return std::nullopt;
  const CurlLibrary& curl = *library;
  const UrlHandle handle(curl.UrlNew());
  if (!handle) return std::nullopt;
  const std::string copy(text);
  // c_str() would end the text at an embedded NUL, so such input is refused rather than parsed
  // short.
  if (copy.find('\0') != std::string::npos) return std::nullopt;
  if (curl.UrlSet(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  return FromHandle(handle.get());
}

std::optional<Url> Url::Resolve(std::string_view reference) const {
  const CurlLibrary* library = LoadedLibrary();
  if (library == nullptr) return std::nullopt;
  const CurlLibrary& curl = *library;
  const UrlHandle handle(curl.UrlNew());
  if (!handle) return std::nullopt;
  const std::string copy(reference);
  if (copy.empty() || copy.find('\0') != std::string::npos) return std::nullopt;
  // Setting a second URL on a handle that already holds one makes libcurl resolve it as a
  // reference against the first; CURLU_URLENCODE percent-encodes characters such as spaces.
  if (curl.UrlSet(handle.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
      curl.UrlSet(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE) !=
          CURLUE_OK) {
    return std::nullopt;
  }
  return FromHandle(handle.get());
}

}  // namespace Net
