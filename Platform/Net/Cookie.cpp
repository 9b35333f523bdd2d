/*
 * Decides, for one cookie, whether its fields fit a cookie-file line and whether a request to an
 * address at a given time carries it.
 */
#include "Platform/Net/Cookie.h"

#include <chrono>

#include "Platform/Net/Url.h"

namespace Net {
namespace {

bool HasControl(std::string_view text) noexcept {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

bool DomainMatches(const Cookie& cookie, std::string_view host) noexcept {
  if (host == cookie.Domain) return true;
  if (!cookie.IncludeSubdomains || host.size() <= cookie.Domain.size()) return false;
  // The byte before the matched suffix must be a dot: with Domain "example.com", "api.example.com"
  // matches (host[3] is '.') while "badexample.com" does not (host[2] is 'd').
  return host.ends_with(cookie.Domain) && host[host.size() - cookie.Domain.size() - 1] == '.';
}

bool PathMatches(std::string_view cookiePath, std::string_view requestPath) noexcept {
  if (!requestPath.starts_with(cookiePath)) return false;
  // Paths match on whole segments: "/a" covers "/a" and "/a/b" but not "/ab"; "/a/" covers "/a/b"
  // through its own trailing slash.
  return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') ||
         requestPath[cookiePath.size()] == '/';
}

}  // namespace

std::string Cookie::ToString() const { return Name + "=" + Value; }

bool Cookie::IsWellFormed() const noexcept {
  if (Name.empty() || Domain.empty() || !Path.starts_with('/')) return false;
  if (Name.size() + Value.size() > kMaxCookieBytes) return false;
  if (Name.find_first_of("=; ") != std::string::npos || Value.find(';') != std::string::npos) return false;
  // A leading '.' or '#' would read back from the cookie file as the subdomain marker or as a
  // comment line.
  if (Domain.front() == '.' || Domain.front() == '#' || Domain.find_first_of(" /;") != std::string::npos) return false;
  return !HasControl(Name) && !HasControl(Value) && !HasControl(Domain) && !HasControl(Path);
}

bool Cookie::MatchesUrl(const Url& url, std::int64_t now) const noexcept {
  if (IsExpired(now)) return false;
  if (Secure && !url.IsHttps() && !url.IsLoopback()) return false;
  return DomainMatches(*this, url.Host()) && PathMatches(Path, url.Path());
}

std::int64_t CookieTimeNow() noexcept {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace Net
