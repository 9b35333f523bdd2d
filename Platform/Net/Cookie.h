#pragma once
// One HTTP cookie as the cookie store and the cookie file keep it.

#include <cstdint>
#include <string>

namespace Net {

class Url;

struct Cookie {
  std::string Name;
  std::string Value;
  // The host the cookie was set by, or the domain it names; lower case, no
  // leading dot.
  std::string Domain;
  // Sent to the subdomains of Domain as well (a cookie set with a Domain
  // attribute); otherwise only to Domain itself.
  bool IncludeSubdomains = false;
  std::string Path = "/";
  // Sent only over https (or to a loopback host).
  bool Secure = false;
  bool HttpOnly = false;
  // Seconds since 1970-01-01 UTC; 0 marks a session cookie, which lives until
  // the store is replaced (and survives the cookie file).
  std::int64_t Expires = 0;

  // "name=value", the form a Cookie header and the session token use.
  std::string ToString() const;

  bool IsSession() const noexcept { return Expires == 0; }
  bool IsExpired(std::int64_t now) const noexcept { return Expires != 0 && Expires <= now; }

  // True when every field fits one cookie-file line: a non-empty name
  // without '=', ';' or blanks, a value without ';', a non-empty domain, a
  // path that starts with '/', no control characters anywhere, and no more
  // than kMaxCookieBytes in name and value together.
  bool IsWellFormed() const noexcept;

  // True when a request to `url` at time `now` carries this cookie: the host
  // is the domain (or a subdomain of it when IncludeSubdomains), the path
  // lies under Path, a Secure cookie only over https or to a loopback host,
  // and the cookie has not expired.
  bool MatchesUrl(const Url& url, std::int64_t now) const noexcept;

  friend bool operator==(const Cookie&, const Cookie&) = default;
};

inline constexpr std::size_t kMaxCookieBytes = 8192;

// The wall time cookie expiry is measured in: the system's real clock, the
// same one libcurl's cookie engine reads, so the store and the engine always
// agree on what has expired.
std::int64_t CookieTimeNow() noexcept;

}  // namespace Net
